#pragma once
#include <QJsonObject>
#include <QString>

struct AppContext;
class QWidget;

// What the payslip lists do with one payslip: save its PDF as "payslip-{employee}-{run}.pdf"
// and e-mail it, each ending in the notices the lists show.
namespace payslip_actions {
QString pdfFileName(const QJsonObject& payslip, const QString& employeeKey);
// With downloadNotices, "Payslip downloaded" or "Failed to download payslip" as well.
void savePdf(AppContext& app, QWidget* owner, const QJsonObject& payslip, const QString& employeeKey,
             bool downloadNotices);
// options: none on the employee list; attach_pdf true and async false on the Payslips screen.
void send(AppContext& app, QWidget* owner, const QJsonObject& payslip, const QJsonObject& options);
// The payslip's PDF, the same document the employee receives, opened in the system's viewer to print;
// a failure is a notice "Failed to print payslip".
void print(AppContext& app, QObject* owner, const QJsonObject& payslip, const QString& employeeKey);
} // namespace payslip_actions
