/*
 * Turns a project performance report from the service into a page of stat cards and text sections.
 * The constructor hands the base class its wording and a fetch callback, and fill() receives the
 * resulting JSON and lays it out from top to bottom. fill() does no fetching and keeps nothing
 * between calls; what it shows comes from its argument, apart from the router in app_ that the
 * project links use. Missing numbers and lists read as zero or empty, so a sparse report still
 * gives a complete page.
 */
#include "ProjectPerformanceScreen.h"

#include "Money.h"
#include "PerformanceParts.h"
#include "ProjectRules.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/ProjectOperations.h"
#include "session/AuthSession.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

using namespace performance_parts;

namespace {
// Shares its name with the C library's rand(), which takes no argument; passing a JSON value is
// what selects this one.
QString rand(const QJsonValue& v) {
    return Money::fromJsonOrZero(v).displayWhole();
}
// Replaces every underscore but raises just the first letter, so "on_hold" becomes "On hold". The
// empty check guards s[0].
QString capitalised(QString s) {
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s.replace('_', ' ');
}
} // namespace

// The lambda binds a reference to the application context itself, not to args, so it stays usable
// after args is gone. The context has to outlive the screen.
ProjectPerformanceScreen::ProjectPerformanceScreen(const ScreenArgs& args)
    : PerformanceScreen(
          args.app,
          {"Project Performance Report", "Comprehensive analysis of project health, budget, and progress",
           "Project Performance Report", "project-performance", "No project performance data available",
           "Failed to export project performance PDF"},
          [&app = args.app](const QString& from, const QString& to, QObject* ctx, ReplyCallback done) {
              // The portfolio id is read when a fetch runs, not when the screen is built, so a
              // later fetch uses the session's current portfolio.
              project_ops::getProjectPerformanceReport(*app.service, app.session->portfolioId(), from, to,
                                                       ctx, std::move(done));
          }) {
    setObjectName("projectPerformanceScreen");
}

void ProjectPerformanceScreen::fill(QVBoxLayout* page, const QJsonObject& r) {
    const QJsonObject s = r.value("overall_stats").toObject();
    auto* cards = new QGridLayout;
    cards->setSpacing(16);
    cards->addWidget(figure("Total Projects", QString::number(s.value("total_projects").toInt()),
                            QStringLiteral("%1 active").arg(s.value("active_projects").toInt())),
                     0, 0);
    cards->addWidget(figure("Avg Completion", QString::number(s.value("completed_projects").toInt()),
                            "Completed projects",
                            oneDecimal(s.value("avg_completion_percentage").toDouble()) + "%"),
                     0, 1);
    cards->addWidget(figure("Budget Spent", rand(s.value("total_actual_cost")),
                            "of " + rand(s.value("total_budget")),
                            oneDecimal(s.value("budget_variance_percentage").toDouble()) + "%"),
                     0, 2);
    // The figure is the length of the same array that fills the At-Risk section below, so card and
    // section agree. The overdue count comes from overall_stats instead.
    cards->addWidget(figure("At Risk", QString::number(r.value("at_risk_projects").toArray().size()),
                            QStringLiteral("%1 overdue").arg(s.value("overdue_projects").toInt())),
                     0, 3);
    page->addLayout(cards);
    // Naming std::tuple on the first entry fixes the element type; the second entry's plain braces
    // then convert to it. Both distributions have the same shape and differ in the key of the list
    // and the field holding the label.
    for (const auto& [title, subtitle, key, field] :
         {std::tuple{"Status Distribution", "Projects by current status", "status_distribution", "status"},
          {"Priority Distribution", "Projects by priority level", "priority_distribution", "priority"}}) {
        QVBoxLayout* sec = section(page, title, subtitle);
        const QJsonArray list = r.value(key).toArray();
        // Shares are taken from the sum of this list's own counts, not from total_projects. Counts
        // of 3 and 1 give a total of 4 and show as 75% and 25%. Rounding is done per row, so three
        // equal counts show 33% each and add up to 99.
        int total = 0;
        for (const QJsonValue& v : list)
            total += v.toObject().value("count").toInt();
        for (const QJsonValue& v : list) {
            const QJsonObject o = v.toObject();
            // The test on total avoids dividing by zero when the listed counts are all 0; such
            // rows show 0%.
            row(sec, QStringLiteral("%1: %2 (%3%)")
                         .arg(capitalised(o.value(field).toString()))
                         .arg(o.value("count").toInt())
                         .arg(total ? qRound(o.value("count").toInt() * 100.0 / total) : 0));
        }
    }
    QVBoxLayout* timeline = section(page, "Monthly Timeline", "Project activity and budget spend over time");
    for (const QJsonValue& v : r.value("timeline").toArray())
        row(timeline, QStringLiteral("%1   Created %2   Completed %3")
                          .arg(v.toObject().value("month").toString())
                          .arg(v.toObject().value("created").toInt())
                          .arg(v.toObject().value("completed").toInt()));
    QVBoxLayout* managers = section(page, "Manager Performance", "Project managers and their metrics");
    // The placeholder row keeps an empty list from leaving a bare heading. The loop after it then
    // adds nothing.
    if (r.value("manager_performance").toArray().isEmpty())
        row(managers, "No manager performance data", "muted");
    for (const QJsonValue& v : r.value("manager_performance").toArray()) {
        const QJsonObject m = v.toObject();
        row(managers, QStringLiteral("%1 — %2 projects • %3 on time — %4% complete — %5% budget used")
                          .arg(m.value("manager_name").toString())
                          .arg(m.value("projects_managed").toInt())
                          .arg(m.value("on_time_projects").toInt())
                          .arg(oneDecimal(m.value("average_completion_rate").toDouble()),
                               oneDecimal(m.value("average_budget_utilization").toDouble())));
    }
    QVBoxLayout* risk = section(page, "At-Risk Projects", "Projects requiring immediate attention");
    if (r.value("at_risk_projects").toArray().isEmpty()) row(risk, "No at-risk projects", "muted");
    for (const QJsonValue& v : r.value("at_risk_projects").toArray()) {
        const QJsonObject p = v.toObject();
        const QString manager = p.value("manager_name").toString();
        // toInteger() reads the id as 64 bits, where toInt() would turn an id beyond the int range
        // into 0 and link to the wrong project.
        link(risk, p.value("name").toString(), QStringLiteral("/project/%1").arg(p.value("id").toInteger()),
             app_.router);
        // The first arg() call fills %1 to %4 in one pass, and the chained calls then fill the
        // lowest marker left, so their order must follow the numbering.
        row(risk,
            QStringLiteral(
                "%1 to deadline — Status: %2 • Priority: %3 — Completion: %4% — Tasks: %5/%6 — Manager: %7")
                .arg(count(p.value("days_to_deadline").toInt(), "day"), p.value("status").toString(),
                     p.value("priority").toString(), oneDecimal(p.value("completion_percentage").toDouble()))
                .arg(p.value("completed_tasks").toInt())
                .arg(p.value("total_tasks").toInt())
                .arg(manager.isEmpty() ? "Unassigned" : manager),
            "warn");
    }
    QVBoxLayout* all = section(page, "All Projects", "Detailed project overview with health metrics");
    if (r.value("projects").toArray().isEmpty()) row(all, "No projects available", "muted");
    for (const QJsonValue& v : r.value("projects").toArray()) {
        const QJsonObject p = v.toObject();
        const QString health = p.value("health_status").toString();
        // toInt() accepts whole JSON numbers and gives 0 for a fractional one: 82 stays 82, while
        // 82.5 would read as 0.
        const int used = p.value("budget_used_percentage").toInt();
        // Fourteen markers are filled in order: four strings, five integers, then five strings.
        // QString reads up to two digits after the percent sign, so %10 is not taken for %1 and a
        // zero. The bar figure is capped at 100 while the real one is not: 130 used shows as
        // "Budget 130% (bar 100%)". A health status other than critical or at_risk gets no special
        // style.
        row(all,
            QStringLiteral(
                "%1  [%2] — Manager: %3 • Status: %4 — Tasks %5% (%6/%7) — Budget %8% (bar %9%) %10 / %11 — "
                "%12 to %13, %14 left")
                .arg(p.value("name").toString(), health, p.value("manager_name").toString(),
                     p.value("status").toString())
                .arg(p.value("completion_percentage").toInt())
                .arg(p.value("completed_tasks").toInt())
                .arg(p.value("total_tasks").toInt())
                .arg(used)
                .arg(std::min(used, 100))
                .arg(rand(p.value("actual_cost")), rand(p.value("budget")),
                     formats::shortDate(p.value("start_date").toString()),
                     formats::shortDate(p.value("end_date").toString()),
                     count(p.value("days_remaining").toInt(), "day")),
            health == "critical"  ? "alarm"
            : health == "at_risk" ? "warn"
                                  : QString());
    }
}
