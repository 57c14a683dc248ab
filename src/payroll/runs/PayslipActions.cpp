#include "PayslipActions.h"

#include "documents/PdfFiles.h"
#include "nav/AppContext.h"
#include "service/PayrollRunOperations.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Notices.h"

#include <QJsonDocument>
#include <QPointer>
#include <QWidget>

namespace payslip_actions {
QString pdfFileName(const QJsonObject& p, const QString& employeeKey) {
    QString employee = p.value("employee_id").toVariant().toString();
    if (employee.isEmpty()) employee = p.value("employee_number").toVariant().toString();
    if (employee.isEmpty()) employee = employeeKey.isEmpty() ? QStringLiteral("employee") : employeeKey;
    QString run = p.value("run_number").toVariant().toString();
    if (run.isEmpty()) run = p.value("payroll_run_id").toVariant().toString();
    if (run.isEmpty()) run = "run";
    return QStringLiteral("payslip-%1-%2.pdf").arg(employee, run);
}

void savePdf(AppContext& app, QWidget* owner, const QJsonObject& p, const QString& employeeKey,
             bool downloadNotices) {
    const QString id = p.value("id").toVariant().toString();
    const QString file = pdfFileName(p, employeeKey);
    QPointer<QWidget> guard(owner);
    payroll_run_ops::getPayslipPdf(
        *app.service, app.session->portfolioId(), p.value("id").toInteger(), owner,
        [&app, guard, id, file, downloadNotices](const ServiceResult& r) {
            if (!r.ok) {
                const QString text = r.error.isEmpty() ? QStringLiteral("Failed to download PDF") : r.error;
                app.notices->notify(downloadNotices ? "Failed to download payslip" : "Failed to download PDF",
                                    text, Notices::Variant::Destructive);
                return;
            }
            pdf_request::Result result;
            result.pdf = r.raw;
            pdf_files::savePdf(*app.service->network(), result, file, guard,
                               [&app, id, downloadNotices](const pdf_files::Saving& s) {
                                   if (!s.failure.isEmpty())
                                       app.notices->notify("Failed to download payslip", s.failure,
                                                           Notices::Variant::Destructive);
                                   else if (s.saved() && downloadNotices)
                                       app.notices->notify(
                                           "Payslip downloaded",
                                           QStringLiteral("Payslip #%1 downloaded successfully.").arg(id));
                               });
        });
}

void send(AppContext& app, QWidget* owner, const QJsonObject& p, const QJsonObject& options) {
    const QString id = p.value("id").toVariant().toString();
    payroll_run_ops::sendPayslipEmail(
        *app.service, app.session->portfolioId(), p.value("id").toInteger(), options, owner,
        [&app, id](const ServiceResult& r) {
            if (!r.ok) {
                app.notices->notify("Failed to send payslip", Reply::read(r, "Unknown error").error,
                                    Notices::Variant::Destructive);
                return;
            }
            if (!r.envelope().value("success").toBool(true))
                app.notices->notify("Failed to send payslip", "Please try again later.",
                                    Notices::Variant::Destructive);
            else if (r.envelope().value("data").toObject().value("status").toString() == "sent")
                app.notices->notify("Payslip sent",
                                    QStringLiteral("Payslip #%1 has been emailed successfully.").arg(id));
            else
                app.notices->notify(QStringLiteral("Payslip #%1 not sent yet").arg(id),
                                    r.envelope().value("message").toString());
        });
}
void print(AppContext& app, QObject* owner, const QJsonObject& payslip, const QString& employeeKey) {
    const QString file = pdfFileName(payslip, employeeKey);
    payroll_run_ops::getPayslipPdf(
        *app.service, app.session->portfolioId(), payslip.value("id").toInteger(), owner,
        [&app, file](const ServiceResult& r) {
            const QString failure = r.ok ? pdf_files::openPdf(r.raw, file) : r.error;
            if (!failure.isEmpty())
                app.notices->notify("Failed to print payslip", failure, Notices::Variant::Destructive);
        });
}
} // namespace payslip_actions
