/*
 * Gives the shared performance screen its texts, its loader and its page for the task report. The
 * constructor passes the base class a function that requests the report for a date range, and
 * fill() turns the report's JSON into cards and sections, top to bottom. Missing parts of the
 * report read as empty objects, empty arrays or zeros, so fill() needs no checks before drawing
 * them.
 */
#include "TaskPerformanceScreen.h"

#include "TaskRules.h"
#include "core/Formats.h"
#include "projects/PerformanceParts.h"
#include "service/TaskOperations.h"
#include "session/AuthSession.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

using namespace performance_parts;

TaskPerformanceScreen::TaskPerformanceScreen(const ScreenArgs& args)
    : PerformanceScreen(
          args.app,
          {"Task Performance Report", "Comprehensive analysis of task completion and team performance",
           "Task Performance Report", "task-performance", "No task performance data available",
           "Failed to export task performance PDF"},
          [&app = args.app](const QString& from, const QString& to, QObject* ctx, ReplyCallback done) {
              // The session is read when the function runs, not when the screen is built, so each
              // load asks for the portfolio that is current at that moment.
              task_ops::getTaskPerformanceReport(*app.service, app.session->portfolioId(), from, to, ctx,
                                                 std::move(done));
          }) {
    setObjectName("taskPerformanceScreen");
}

void TaskPerformanceScreen::fill(QVBoxLayout* page, const QJsonObject& r) {
    const QJsonObject s = r.value("overall_stats").toObject();
    auto* cards = new QGridLayout;
    cards->setSpacing(16);
    cards->addWidget(figure("Completion Rate",
                            QStringLiteral("%1/%2")
                                .arg(s.value("completed_tasks").toInt())
                                .arg(s.value("total_tasks").toInt()),
                            "Total tasks tracked",
                            oneDecimal(s.value("completion_rate").toVariant().toDouble()) + "%"),
                     0, 0);
    cards->addWidget(figure("Avg Completion Time",
                            oneDecimal(s.value("avg_completion_days").toVariant().toDouble()) + " days",
                            QStringLiteral("%1 hours logged").arg(s.value("total_actual_hours").toDouble())),
                     0, 1);
    cards->addWidget(figure("In Progress", QString::number(s.value("in_progress_tasks").toInt()),
                            QStringLiteral("%1 to-do tasks").arg(s.value("todo_tasks").toInt())),
                     0, 2);
    // This is the count inside overall_stats. The list further down uses the same key at the top
    // level of the report, where it is an array.
    const int overdue = s.value("overdue_tasks").toInt();
    cards->addWidget(figure("Overdue Tasks", QString::number(overdue),
                            count(s.value("projects_involved").toInt(), "project") + " involved",
                            overdue > 0 ? "Alert" : QString()),
                     0, 3);
    page->addLayout(cards);
    QVBoxLayout* priority = section(page, "Priority Breakdown", "Tasks by priority and completion rate");
    for (const QJsonValue& v : r.value("priority_breakdown").toArray()) {
        const QJsonObject p = v.toObject();
        const int n = p.value("count").toInt();
        // The percentage is worked out here from the two counts and rounded to a whole number: 3
        // completed of 8 is 37.5, shown as 38%. A priority without tasks shows 0 instead of
        // dividing by zero.
        row(priority, QStringLiteral("%1 — Total Tasks %2 • Completed %3 • In Progress %4 (%5% done)")
                          .arg(task_rules::priorityLabel(p.value("priority").toString()))
                          .arg(n)
                          .arg(p.value("completed").toInt())
                          .arg(p.value("in_progress").toInt())
                          .arg(n ? qRound(p.value("completed").toInt() * 100.0 / n) : 0));
    }
    QVBoxLayout* timeline = section(page, "Daily Timeline", "Task activity over time");
    for (const QJsonValue& v : r.value("timeline").toArray())
        row(timeline, QStringLiteral("%1   Created %2   Completed %3   Started %4")
                          .arg(formats::shortDate(v.toObject().value("date").toString()))
                          .arg(v.toObject().value("created").toInt())
                          .arg(v.toObject().value("completed").toInt())
                          .arg(v.toObject().value("started").toInt()));
    QVBoxLayout* top = section(page, "Top Performers", "Team members with highest task completion");
    int rank = 0;
    for (const QJsonValue& v : r.value("top_performers").toArray()) {
        const QJsonObject p = v.toObject();
        const int total = p.value("total_tasks").toInt(), done = p.value("completed_tasks").toInt();
        // The rank is simply the position in the service's list, starting at 1; nothing is sorted
        // here. The share is computed from the counts, so 3 of 4 tasks gives 75, and a person with
        // no tasks gets 0.
        row(top, QStringLiteral("#%1 %2 — %3 of %4 tasks • %5h logged — %6% — %7 days avg")
                     .arg(++rank)
                     .arg(p.value("user_name").toString())
                     .arg(done)
                     .arg(total)
                     .arg(oneDecimal(p.value("total_hours").toDouble()),
                          oneDecimal(total ? done * 100.0 / total : 0),
                          oneDecimal(p.value("avg_completion_days").toDouble())));
    }
    QVBoxLayout* projects = section(page, "Project Breakdown", "Task distribution across projects");
    for (const QJsonValue& v : r.value("project_breakdown").toArray()) {
        const QJsonObject p = v.toObject();
        // Each project takes two rows: its name as a link to the project's route, then its
        // figures. The id is read as a JSON number to build the path, so id 12 leads to
        // /project/12.
        link(projects, p.value("project_name").toString(),
             QStringLiteral("/project/%1").arg(p.value("project_id").toInteger()), app_.router);
        row(projects, QStringLiteral("%1% — %2/%3")
                          .arg(oneDecimal(p.value("completion_rate").toVariant().toDouble()))
                          .arg(p.value("completed_tasks").toInt())
                          .arg(p.value("total_tasks").toInt()));
    }
    QVBoxLayout* late = section(page, "Overdue Tasks", "Tasks requiring immediate attention");
    // An empty list gets a muted line so the section does not look broken; the loop below then has
    // nothing to add.
    if (r.value("overdue_tasks").toArray().isEmpty()) row(late, "No overdue tasks", "muted");
    for (const QJsonValue& v : r.value("overdue_tasks").toArray()) {
        const QJsonObject t = v.toObject();
        const QString p = t.value("priority").toString();
        // All five texts go into one arg() call, which fills the placeholders in a single pass.
        // With chained calls, a title containing "%2" would be taken for a placeholder and swallow
        // the project name.
        row(late,
            QStringLiteral("%1 — Project: %2 — Assignee: %3 — Due: %4 — %5 overdue")
                .arg(t.value("title").toString(), t.value("project_name").toString(),
                     t.value("assignee_name").toString(), formats::shortDate(t.value("due_date").toString()),
                     count(t.value("days_overdue").toInt(), "day")),
            p == "urgent" ? "alarm"
            : p == "high" ? "warn"
                          : QString());
    }
    QVBoxLayout* recent = section(page, "Recently Completed", "Latest task completions");
    if (r.value("recent_completed").toArray().isEmpty()) row(recent, "No recently completed tasks", "muted");
    for (const QJsonValue& v : r.value("recent_completed").toArray()) {
        const QJsonObject t = v.toObject();
        // A completion without a recorded name is shown as "Unassigned" instead of leaving a gap
        // after the label.
        const QString by = t.value("completed_by").toString();
        row(recent,
            QStringLiteral("%1 — Project: %2 — Completed by: %3 — %4 (%5) — %6h")
                .arg(t.value("title").toString(), t.value("project_name").toString(),
                     by.isEmpty() ? "Unassigned" : by, formats::shortDate(t.value("completed_at").toString()),
                     count(t.value("completion_days").toInt(), "day"),
                     oneDecimal(t.value("actual_hours").toDouble())));
    }
}
