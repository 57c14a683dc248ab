/*
 * Shows one project's client report and lets the user export it as a PDF or send it by e-mail.
 * load() asks the service for the report and stores the reply in report_, and show() turns that
 * into cards. Exporting and the e-mail prefill read the same report_, so they work from what was
 * last loaded. Sending passes the project id, the address and the attachment choice to the
 * service, not the report itself. Outcomes of exporting and successful sends appear in the shell's
 * banners, while a failed send is reported inside its dialog.
 */
#include "ProjectReportScreen.h"

#include "ProjectRules.h"
#include "core/Formats.h"
#include "documents/ReportWriter.h"
#include "nav/Router.h"
#include "service/ProjectOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/DetailShell.h"
#include "ui/DialogFrame.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Going through QVariant lets a number, such as a phone sent unquoted, print as text, where a
// direct toString() would give an empty string. Null, missing and blank values end up as "N/A".
QString orNa(const QJsonValue& v) {
    const QString s = v.toVariant().toString().trimmed();
    return s.isEmpty() ? QStringLiteral("N/A") : s;
}
// Replaces the first underscore and leaves later ones: "status_change" becomes "status change",
// but "a_b_c" becomes "a b_c". The argument is a copy, so the caller's string is untouched.
QString firstSpace(QString s) {
    const int at = int(s.indexOf('_'));
    if (at >= 0) s[at] = ' ';
    return s;
}
} // namespace

// A missing or unreadable projectId converts to 0, and the report is still requested with that id.
ProjectReportScreen::ProjectReportScreen(const ScreenArgs& args)
    : app_(args.app), id_(args.params.value("projectId").toLongLong()) {
    setObjectName("projectReportScreen");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    shell_ = new DetailShell;
    v->addWidget(shell_);
    connect(shell_->addBackLink("Back"), &QPushButton::clicked, this,
            [this] { app_.router->navigate("/projects"); });
    connect(shell_->addAction("View Details"), &QPushButton::clicked, this,
            [this] { app_.router->navigate(QStringLiteral("/project/%1").arg(id_)); });
    export_ = shell_->addAction("Export PDF");
    export_->setObjectName("exportReport");
    connect(export_, &QPushButton::clicked, this, &ProjectReportScreen::exportPdf);
    auto* send = shell_->addAction("Send Report", "primary");
    send->setObjectName("sendReport");
    connect(send, &QPushButton::clicked, this, &ProjectReportScreen::openSend);
    // The cards get a widget of their own so that text() can search them without picking up the
    // shell's title, badge or buttons.
    cards_ = new QWidget;
    cardsLayout_ = new QVBoxLayout(cards_);
    cardsLayout_->setContentsMargins(0, 0, 0, 0);
    shell_->addSection(cards_);
    connect(shell_, &DetailShell::retryRequested, this, &ProjectReportScreen::load);
    // Comes last because load() uses shell_ straight away and its reply handler goes on to fill
    // cardsLayout_; both must exist by now.
    load();
}

// Also runs on the shell's retry signal, so it has to work repeatedly. The shell goes from loading
// to one of three states: empty, error or content.
void ProjectReportScreen::load() {
    shell_->showLoading();
    project_ops::getProjectClientReport(*app_.service, app_.session->portfolioId(), id_, this,
                                        [this](const Reply& r) {
                                            // A 404 means there is no report for this project and
                                            // gets the empty state. Other failures show the
                                            // service's error text.
                                            if (!r) {
                                                if (r.status == 404)
                                                    shell_->showEmpty("Project report not available");
                                                else
                                                    shell_->showError(r.error);
                                            } else {
                                                // Stored before show(), which reads report_ and
                                                // takes no argument. A failed reload skips this
                                                // line, so the earlier report stays in place for
                                                // exporting.
                                                report_ = r.payload;
                                                show();
                                                shell_->showContent();
                                            }
                                            // Runs after success and failure alike, so whatever
                                            // waits for the screen is not left hanging by an
                                            // error.
                                            markReady();
                                        });
}

void ProjectReportScreen::show() {
    while (QLayoutItem* item = cardsLayout_->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    // A section missing from the report becomes an empty object, whose fields read as empty text
    // or 0, so the code below needs no presence checks.
    const QJsonObject p = report_.value("project").toObject(),
                      stats = report_.value("task_statistics").toObject(),
                      schedule = report_.value("schedule_performance").toObject(),
                      health = report_.value("project_health").toObject(),
                      client = report_.value("client").toObject(),
                      manager = report_.value("manager").toObject(),
                      summary = report_.value("summary").toObject();
    shell_->setTitle("Project Report", p.value("name").toString());
    const QString healthStatus = health.value("status").toString();
    // The badge tone falls through to "alarm" for a status outside the three listed, an empty one
    // included. A score of 85 with status "good" reads "Health: Good (85%)".
    shell_->setBadge(QStringLiteral("Health: %1 (%2%)")
                         .arg(project_rules::badgeText(healthStatus))
                         .arg(health.value("score").toInt()),
                     healthStatus == "excellent" ? "good"
                     : healthStatus == "good"    ? "info"
                     : healthStatus == "warning" ? "warn"
                                                 : "alarm");
    cardsLayout_->addWidget(form::text(project_rules::badgeText(p.value("status").toString()) + "   ·   " +
                                           schedule.value("deadline_status").toString(),
                                       "muted"));
    auto* grid = new QGridLayout;
    grid->setSpacing(16);
    // Counts the cards placed so far and sets the next position in two columns: the fifth card has
    // n = 4 and lands in row 2, column 0, counting from zero. Cards are placed in the order of the
    // calls, so a skipped optional card moves the later ones up and leaves no gap.
    int n = 0;
    // Creates a titled card, puts it in the next grid cell and returns its inner layout for the
    // caller to fill. It captures grid and n by reference, so it is usable only within this call
    // of show().
    const auto card = [&](const QString& title) {
        auto* c = form::card();
        auto* l = new QVBoxLayout(c);
        l->setContentsMargins(20, 16, 20, 16);
        l->setAlignment(Qt::AlignTop);
        l->addWidget(form::text(title, "cardTitle"));
        grid->addWidget(c, n / 2, n % 2);
        ++n;
        return l;
    };
    // Word wrap lets a long value, such as the project description, grow downwards and not widen
    // the column.
    const auto line = [](QVBoxLayout* l, const QString& label, const QString& value,
                         const QString& name = {}) {
        auto* t = form::text(label + ": " + value, name);
        t->setWordWrap(true);
        l->addWidget(t);
    };
    QVBoxLayout* overview = card("Project Overview");
    line(overview, "Start Date", project_rules::monthFirst(p.value("start_date").toString()));
    line(overview, "Deadline", project_rules::monthFirst(p.value("deadline").toString()));
    line(overview, "Duration",
         QStringLiteral("%1 days").arg(schedule.value("planned_duration_days").toInt()));
    line(overview, "Days Until Deadline",
         QStringLiteral("%1 days").arg(schedule.value("days_until_deadline").toInt()));
    line(overview, "Progress", QStringLiteral("%1%").arg(p.value("progress_percentage").toInt()));
    if (!p.value("description").toString().isEmpty())
        line(overview, "Description", p.value("description").toString());
    QVBoxLayout* statistics = card("Task Statistics");
    for (const auto& [label, key] : {std::pair{"Total Tasks", "total_tasks"},
                                     {"Completed", "completed_tasks"},
                                     {"In Progress", "in_progress_tasks"},
                                     {"Overdue", "overdue_tasks"}})
        line(statistics, label, QString::number(stats.value(key).toInt()));
    line(statistics, "Completion Rate", QStringLiteral("%1%").arg(stats.value("completion_rate").toInt()));
    // The item count below is the length of this array, separate from the total_tasks figure in
    // the statistics card, so the two can differ if the service lists a subset.
    const QJsonArray tasks = report_.value("tasks").toArray();
    QVBoxLayout* taskCard = card("Tasks");
    taskCard->addWidget(form::text(QStringLiteral("%1 items").arg(tasks.size()), "muted"));
    if (tasks.isEmpty()) taskCard->addWidget(form::text("No tasks available", "muted"));
    for (const QJsonValue& v : tasks) {
        const QJsonObject t = v.toObject();
        const QString status = t.value("status").toString();
        // A status other than completed or in_progress, including an empty one, is shown as "To
        // Do".
        const QString label = status == "completed"     ? "Completed"
                              : status == "in_progress" ? "In Progress"
                                                        : "To Do";
        // Late means a negative number of days: -1 is late, 0 is not. A task with no due date has
        // no count and is not marked.
        const bool late = !t.value("days_until_due").isNull() && t.value("days_until_due").toInt() < 0;
        auto* row = form::text(QStringLiteral("%1 — %2 — Due: %3 — %4 — %5%")
                                   .arg(t.value("title").toString(), label,
                                        project_rules::monthFirst(t.value("due_date").toString()),
                                        t.value("task_status_label").toString())
                                   .arg(t.value("completion_percentage").toInt()),
                               late ? "errorText" : QString());
        row->setWordWrap(true);
        taskCard->addWidget(row);
    }
    // An event takes two labels, the title and below it a muted line with its type and date.
    QVBoxLayout* activity = card("Recent Activity");
    const QJsonArray events = report_.value("recent_activity").toArray();
    if (events.isEmpty()) activity->addWidget(form::text("No recent activity", "muted"));
    for (const QJsonValue& v : events) {
        const QJsonObject a = v.toObject();
        activity->addWidget(form::text(a.value("activity_title").toString()));
        activity->addWidget(form::text(firstSpace(a.value("activity_type").toString()) + " • " +
                                           formats::shortDate(a.value("activity_date").toString()),
                                       "muted"));
    }
    QVBoxLayout* clientCard = card("Client Information");
    line(clientCard, "Company", orNa(client.value("company")));
    line(clientCard, "Contact", orNa(client.value("contact_name")));
    line(clientCard, "Email", orNa(client.value("email")));
    line(clientCard, "Phone", orNa(client.value("phone")));
    // One of the two fields is enough for the card to appear; the other then shows "N/A". With
    // neither, the card is left out and the health card takes its place in the grid.
    if (!manager.value("name").toString().isEmpty() || !manager.value("email").toString().isEmpty()) {
        QVBoxLayout* m = card("Project Manager");
        line(m, "Name", orNa(manager.value("name")));
        line(m, "Email", orNa(manager.value("email")));
    }
    QVBoxLayout* healthCard = card("Project Health");
    healthCard->addWidget(form::text(QStringLiteral("%1%").arg(health.value("score").toInt()), "cardTitle"));
    healthCard->addWidget(form::text(healthStatus.toUpper()));
    healthCard->addWidget(form::text(health.value("message").toString(), "muted"));
    const QJsonArray risks = summary.value("risk_factors").toArray();
    // The card is created inside the check, so a report without risks leaves no empty box in the
    // grid.
    if (!risks.isEmpty()) {
        QVBoxLayout* riskCard = card("Risk Factors");
        for (const QJsonValue& v : risks) {
            const QJsonObject r = v.toObject();
            // Upper case is for display; the severity test uses the raw value, which must be
            // exactly "high" in lower case to get the error style.
            riskCard->addWidget(
                form::text((r.value("severity").toString() + " - " + r.value("type").toString()).toUpper(),
                           r.value("severity").toString() == "high" ? "errorText" : QString()));
            auto* message = form::text(r.value("message").toString(), "muted");
            message->setWordWrap(true);
            riskCard->addWidget(message);
        }
    }
    QVBoxLayout* summaryCard = card("Summary");
    line(summaryCard, "Team Members", QString::number(summary.value("total_team_members").toInt()));
    line(summaryCard, "Milestones", QString::number(summary.value("total_milestones").toInt()));
    line(summaryCard, "Est. Completion",
         project_rules::monthFirst(summary.value("estimated_completion_date").toString()));
    // The grid has had no parent up to here. Adding it to cardsLayout_ gives its cards cards_ as
    // their parent, which makes them visible to text() and ties their lifetime to that widget.
    cardsLayout_->addLayout(grid);
    // This is the time reported by the service; the PDF carries the time of export instead, set in
    // pdfData().
    cardsLayout_->addWidget(form::text(
        "Report generated on " + formats::dateTime(report_.value("generated_at").toString()), "muted"));
}

// findChildren() searches nested widgets too, so labels inside the cards are included. The result
// has one label's text per entry, joined by newlines.
QString ProjectReportScreen::text() const {
    QStringList out;
    for (const QLabel* l : cards_->findChildren<QLabel*>())
        out << l->text();
    return out.join("\n");
}

// Works on a copy, so the time stamp on the page stays as the service sent it. The replacement is
// the current UTC time with milliseconds, taken anew on each call.
QJsonObject ProjectReportScreen::pdfData() const {
    QJsonObject data = report_;
    data.insert("generated_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return data;
}

// The button stays disabled until the save callback runs, which prevents a second export from
// starting through it meanwhile.
void ProjectReportScreen::exportPdf() {
    export_->setEnabled(false);
    export_->setText("Preparing PDF…");
    // For project 42 the suggested file name is "project-report_42.pdf".
    report_writer::save(*app_.service->network(),
                        {"Project Report", pdfData(), app_.session->portfolio().value("logo_url").toString(),
                         QStringLiteral("project-report_%1.pdf").arg(id_)},
                        this, [this](const QString& failure) {
                            // Restored before the outcome is examined, because the cancelled and
                            // failed cases return early and would otherwise leave the button
                            // disabled.
                            export_->setEnabled(true);
                            export_->setText("Export PDF");
                            // The callback receives one string with three meanings: "cancelled"
                            // ends quietly, other non-empty text is an error to show, and an empty
                            // string is success.
                            if (failure == "cancelled") return;
                            if (!failure.isEmpty()) return shell_->banners()->setError(failure);
                            shell_->banners()->setSuccess("Project report PDF exported successfully");
                        });
}

// Builds a new dialog on each call, prefilled with the client's address from the loaded report.
// The address can be edited, and the change is not written back to report_.
void ProjectReportScreen::openSend() {
    auto* dialog = new DialogFrame("Send Project Report", this);
    dialog->setObjectName("sendReportDialog");
    // The dialog deletes itself once closed, so no pointer to it may be kept. Its handlers use the
    // dialog or its widgets as context and are disconnected along with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* email = form::input("client@example.co.za", "reportEmail");
    email->setText(report_.value("client").toObject().value("email").toString());
    form::addField(dialog->body(), "Email Address", email);
    auto* pdf = new QCheckBox("Include PDF attachment");
    pdf->setChecked(true);
    dialog->body()->addWidget(pdf);
    connect(dialog->addButton("Cancel"), &QPushButton::clicked, dialog, &QDialog::reject);
    auto* send = dialog->addButton("Send Report", "primary");
    send->setObjectName("sendReportButton");
    // Set by hand for the prefilled text, because the textChanged connection is made afterwards
    // and reports later edits only.
    send->setEnabled(!email->text().trimmed().isEmpty());
    connect(email, &QLineEdit::textChanged, send,
            [send](const QString& t) { send->setEnabled(!t.trimmed().isEmpty()); });
    // The blank check repeats what the button state already enforces, so an empty address is
    // refused here even if that state is changed. The address is sent trimmed.
    connect(send, &QPushButton::clicked, dialog, [this, dialog, email, pdf, send] {
        const QString address = email->text().trimmed();
        if (address.isEmpty()) return dialog->setError("Email address is required");
        send->setEnabled(false);
        send->setText("Sending...");
        // The dialog, not the screen, is passed as context because the callback touches widgets
        // that the dialog owns.
        project_ops::sendProjectReport(*app_.service, app_.session->portfolioId(), id_, address,
                                       pdf->isChecked(), dialog, [this, dialog, email, send](const Reply& r) {
                                           // Restored before the result is checked, so after a
                                           // failure the dialog stays open with the address intact
                                           // and the user can try again.
                                           send->setText("Send Report");
                                           send->setEnabled(true);
                                           if (!r) return dialog->setError(r.error);
                                           shell_->banners()->showDelivery(r); // sent, or why it waits
                                           // Clearing the field fires textChanged, which disables
                                           // the send button again before the dialog closes.
                                           email->clear();
                                           dialog->accept();
                                       });
    });
    // open() returns at once and does not wait for an answer, so the handlers above capture the
    // widget pointers by value.
    dialog->open();
}
