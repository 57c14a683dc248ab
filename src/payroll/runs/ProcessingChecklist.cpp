#include "ProcessingChecklist.h"

#include "RunBonusesPanel.h"

#include "PayrollRunRules.h"
#include "nav/AppContext.h"
#include "service/PayrollRunOperations.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {
QLabel* figure(QGridLayout* grid, int column, const QString& title) {
    auto* box = new QVBoxLayout;
    box->addWidget(form::text(title, "muted"));
    auto* value = form::text("…", "statValue");
    box->addWidget(value);
    grid->addLayout(box, 0, column);
    return value;
}
} // namespace

ProcessingChecklist::ProcessingChecklist(AppContext& app, const QJsonObject& run, QWidget* parent)
    : DialogFrame("Payroll Processing Checklist", parent), app_(app), run_(run) {
    setObjectName("processingChecklist");
    setSubtitle(
        "Review unresolved payroll inputs before processing this run. Pending overtime and commission "
        "entries must be resolved first.");
    auto* grid = new QGridLayout;
    active_ = figure(grid, 0, "Active employees");
    overtime_ = figure(grid, 1, "Unapproved overtime");
    commissions_ = figure(grid, 2, "Unapproved commissions");
    missing_ = figure(grid, 3, "Missing salary setup");
    body()->addLayout(grid);

    body()->addWidget(form::text("Variable input approval check", "cardTitle"));
    approvalText_ = form::line("Loading…");
    affected_ = form::line({});
    affected_->hide();
    body()->addWidget(approvalText_);
    body()->addWidget(affected_);
    body()->addWidget(form::text("Employee setup warning", "cardTitle"));
    setupText_ = form::line("Loading…");
    body()->addWidget(setupText_);

    emails_ = new QCheckBox("Email payslips");
    emails_->setObjectName("emailPayslips");
    emails_->setChecked(true);
    body()->addWidget(emails_);
    body()->addWidget(form::line("Send generated payslips by email after processing."));
    pdf_ = new QCheckBox("Attach PDF");
    pdf_->setObjectName("attachPdf");
    pdf_->setChecked(true);
    body()->addWidget(pdf_);
    body()->addWidget(form::line("Include PDF payslips when employee emails are sent."));
    body()->addWidget(new RunBonusesPanel(app_, run_.value("id").toInteger()));

    connect(addButton("Close"), &QPushButton::clicked, this, &QDialog::reject);
    continue_ = addButton("Continue Processing", "primary");
    continue_->setObjectName("continueProcessing");
    continue_->setEnabled(false);
    connect(continue_, &QPushButton::clicked, this, [this] {
        emit continued({{"send_emails", sendEmails()}, {"attach_pdf", attachPdf()}});
        accept();
    });

    // The period is the run's own, else the list row's.
    payroll_run_ops::getPayrollRun(
        *app_.service, app_.session->portfolioId(), run_.value("id").toInteger(), this,
        Reply::reader("Failed to load payroll run details", [this](const Reply& r) {
            if (!r) {
                setError(r.error);
                return;
            }
            const QJsonObject detail =
                r.payload.value("run").isObject() ? r.payload.value("run").toObject() : r.payload;
            const QString from =
                detail.value("pay_period_start").toString(run_.value("pay_period_start").toString());
            const QString to =
                detail.value("pay_period_end").toString(run_.value("pay_period_end").toString());
            loadEmployees(from.left(10), to.left(10));
        }));
}

bool ProcessingChecklist::sendEmails() const {
    return emails_->isChecked();
}

bool ProcessingChecklist::attachPdf() const {
    return pdf_->isChecked();
}

void ProcessingChecklist::loadEmployees(const QString& from, const QString& to) {
    app_.service->request(
        QStringLiteral("/portfolios/%1/employees").arg(app_.session->portfolioId()), {}, this,
        Reply::reader("Failed to load employees for payroll validation", [this, from, to](const Reply& r) {
            if (!r) {
                setError(r.error);
                return;
            }
            QList<QJsonObject> active;
            Counts c;
            for (const QJsonValue& v : r.list({"employees", "items"})) {
                const QJsonObject e = v.toObject();
                if (!payroll_run_rules::isActive(e)) continue;
                active.append(e);
                if (payroll_run_rules::missingSalary(e)) ++c.missingSalary;
            }
            c.active = int(active.size());
            counts_ = c;
            countEntries(active, from, to);
        }));
}

void ProcessingChecklist::countEntries(const QList<QJsonObject>& active, const QString& from,
                                       const QString& to) {
    if (active.isEmpty()) return show(counts_);
    // Every employee's entries are asked for at once; the checklist opens once all have answered.
    auto waiting = std::make_shared<int>(int(active.size()) * 2);
    auto waiters = std::make_shared<QHash<QString, bool>>();
    QUrlQuery period;
    period.addQueryItem("from", from);
    period.addQueryItem("to", to);
    for (const QJsonObject& e : active) {
        const QString key = payroll_run_rules::employeeKey(e);
        const QString name = payroll_run_rules::employeeName(e);
        for (const bool overtime : {true, false}) {
            auto answered = [this, waiting, waiters, name, overtime](const ServiceResult& result) {
                int count = 0;
                if (result.ok)
                    for (const QJsonValue& v : payroll_run_rules::entriesOf(
                             result.envelope(), overtime ? "overtime" : "commissions"))
                        count += payroll_run_rules::isUnapproved(v.toObject()) ? 1 : 0;
                (overtime ? counts_.overtime : counts_.commissions) += count;
                if (count > 0 && !waiters->contains(name)) {
                    waiters->insert(name, true);
                    if (counts_.affected.size() < 3) counts_.affected << name;
                }
                if (--*waiting == 0) show(counts_);
            };
            if (overtime)
                payroll_run_ops::listEmployeeOvertime(*app_.service, app_.session->portfolioId(), key, period,
                                                      this, answered);
            else
                payroll_run_ops::listEmployeeCommissions(*app_.service, app_.session->portfolioId(), key,
                                                         period, this, answered);
        }
    }
}

void ProcessingChecklist::show(const Counts& c) {
    active_->setText(QString::number(c.active));
    overtime_->setText(QString::number(c.overtime));
    commissions_->setText(QString::number(c.commissions));
    missing_->setText(QString::number(c.missingSalary));
    const bool waiting = c.overtime + c.commissions > 0;
    approvalText_->setText(
        waiting ? "Resolve pending overtime and commission approvals before processing this run."
                : "No pending overtime or commission approvals were found for this pay period.");
    affected_->setVisible(waiting);
    affected_->setText("Affected employees: " + c.affected.join(", "));
    setupText_->setText(c.missingSalary > 0
                            ? "Some active employees appear to be missing salary values. Review "
                              "employee compensation setup before processing."
                            : "Active employees have salary values set for this run.");
    continue_->setEnabled(!waiting && c.active > 0);
    loaded_ = true;
    emit loaded();
}
