#include "ProcessingSummaryDialog.h"

#include "Money.h"
#include "PayrollRunRules.h"
#include "core/Formats.h"
#include "nav/AppContext.h"
#include "nav/Router.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace {
QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : text;
}
} // namespace

ProcessingSummaryDialog::ProcessingSummaryDialog(AppContext& app, const QJsonObject& run,
                                                 const QJsonObject& given, bool attachPdf, QWidget* parent)
    : DialogFrame("Payroll Processing Summary", parent) {
    setObjectName("processingSummary");
    setSubtitle("Review payroll totals, email delivery, and the payment alert outcome for this run.");
    // The result is its own data when that is an object.
    const QJsonObject result = given.value("data").isObject() ? given.value("data").toObject() : given;
    const QString currency = app.session->currency();
    auto section = [this](const QString& title) {
        body()->addWidget(form::text(title, "cardTitle"));
        auto* f = new QFormLayout;
        body()->addLayout(f);
        return f;
    };
    auto* top = section("Run");
    const QJsonObject shown = result.value("run").isObject() ? result.value("run").toObject() : run;
    top->addRow("Run", new QLabel("#" + payroll_run_rules::runNumber(shown)));
    top->addRow("Payslips created", new QLabel(QString::number(result.value("created_payslips").toInt(0))));
    top->addRow("Skipped existing", new QLabel(QString::number(result.value("skipped_existing").toInt(0))));
    top->addRow("Payment date",
                new QLabel(orDash(formats::shortDate(shown.value("payment_date").toString()))));

    const QJsonObject totals = result.value("totals").toObject();
    auto* money = section("Payroll Totals");
    for (const auto& [label, key] :
         {std::pair{"Gross", "gross"}, std::pair{"Deductions", "deductions"},
          std::pair{"Leave Deductions", "leave_deductions"}, std::pair{"Net", "net"}})
        money->addRow(label, new QLabel(Money::fromJsonOrZero(totals.value(key)).display(currency)));

    const QJsonObject emails = result.value("emails").toObject();
    auto* mail = section("Payslip Emails");
    mail->addRow("Sent", new QLabel(QString::number(emails.value("sent").toInt(0))));
    mail->addRow("Waiting in the outbox", new QLabel(QString::number(emails.value("waiting").toInt(0))));
    mail->addRow("Failed", new QLabel(QString::number(emails.value("failed").toInt(0))));
    body()->addWidget(form::line(QStringLiteral("PDF attachment %1 for this processing run.")
                                     .arg(attachPdf ? "enabled" : "disabled")));

    const QJsonObject alert = result.value("payment_alert").toObject();
    auto* alerts = section("Payment Alert");
    auto* badge = new QLabel(payroll_run_rules::alertBadge(alert));
    badge->setObjectName("alertBadge");
    alerts->addRow(badge);
    alerts->addRow("Alert Recipient", new QLabel(orDash(alert.value("full_name").toString())));
    alerts->addRow("Email", new QLabel(orDash(alert.value("email").toString())));
    alerts->addRow("Alert Email", new QLabel(alert.value("email_sent").toBool() ? "Sent" : "Not sent"));
    alerts->addRow("Notification ID",
                   new QLabel(orDash(alert.value("notification_id").toVariant().toString())));
    if (!alert.value("created").toBool()) {
        const QString reason = alert.value("reason").toString();
        body()->addWidget(form::line(reason.isEmpty()
                                         ? "Payroll processed, but the payment alert was not created. "
                                           "Check notification settings or backend notification "
                                           "availability."
                                         : reason));
    }
    connect(addButton("Close"), &QPushButton::clicked, this, &QDialog::accept);
    connect(addButton("Open Notifications", "primary"), &QPushButton::clicked, this, [this, &app] {
        accept();
        app.router->navigate("/notifications");
    });
}
