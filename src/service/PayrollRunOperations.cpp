#include "PayrollRunOperations.h"

#include "ServiceClient.h"

#include <QJsonDocument>
#include <QUrl>

namespace {
QString runs(qint64 pid) {
    return QStringLiteral("/portfolios/%1/payroll/runs").arg(pid);
}
QString run(qint64 pid, qint64 id, const char* action = nullptr) {
    return runs(pid) + QStringLiteral("/%1").arg(id) + (action ? QStringLiteral("/") + action : QString());
}
QString payslips(qint64 pid) {
    return QStringLiteral("/portfolios/%1/payslips").arg(pid);
}
QString employee(qint64 pid, const QString& key, const char* tail) {
    return QStringLiteral("/portfolios/%1/employees/%2/%3")
        .arg(pid)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(key)), QLatin1String(tail));
}

// A file from the service: its bytes, or the refusal's message.
void file(ServiceClient& c, const QString& path, const QByteArray& accept, QObject* ctx,
          ServiceCallback done) {
    RequestOptions options;
    options.headers.append({"Accept", accept});
    c.authenticatedFetch(path, options, ctx, [done](const ServiceResult& r) {
        if (r.ok && r.status >= 200 && r.status < 300) return done(r);
        ServiceResult failed = r;
        failed.ok = false;
        const QJsonObject json = QJsonDocument::fromJson(r.raw).object();
        const QString text = QString::fromUtf8(r.raw).trimmed();
        failed.error = !json.value("message").toString().isEmpty() ? json.value("message").toString()
                       : !json.value("error").toString().isEmpty() ? json.value("error").toString()
                       : !text.isEmpty()                           ? text
                                                                   : QStringLiteral("HTTP %1").arg(r.status);
        done(failed);
    });
}
} // namespace

namespace payroll_run_ops {
void getPayrollRuns(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx,
                    ServiceCallback done) {
    c.request(ServiceClient::withQuery(runs(pid), query), {}, ctx, std::move(done));
}
void createPayrollRun(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                      ServiceCallback done) {
    c.request(runs(pid), ServiceClient::json("POST", body), ctx, std::move(done));
}
void getPayrollRun(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done) {
    c.request(run(pid, id), {}, ctx, std::move(done));
}
void processPayrollRun(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& options, QObject* ctx,
                       ServiceCallback done) {
    c.request(run(pid, id, "process"), ServiceClient::json("POST", options), ctx, std::move(done));
}
void approvePayrollRun(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                       ServiceCallback done) {
    c.request(run(pid, id, "approve"), ServiceClient::json("POST", body), ctx, std::move(done));
}
void markPayrollRunPaid(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                        ServiceCallback done) {
    c.request(run(pid, id, "paid"), ServiceClient::json("POST", body), ctx, std::move(done));
}
void cancelPayrollRun(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done) {
    c.request(run(pid, id, "cancel"), ServiceClient::json("POST", {}), ctx, std::move(done));
}
void reopenPayrollRun(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done) {
    c.request(run(pid, id, "reopen"), ServiceClient::json("POST", {}), ctx, std::move(done));
}

void listEmployeeOvertime(ServiceClient& c, qint64 pid, const QString& key, const QUrlQuery& query,
                          QObject* ctx, ServiceCallback done) {
    c.request(ServiceClient::withQuery(employee(pid, key, "overtime"), query), {}, ctx, std::move(done));
}
void listEmployeeCommissions(ServiceClient& c, qint64 pid, const QString& key, const QUrlQuery& query,
                             QObject* ctx, ServiceCallback done) {
    c.request(ServiceClient::withQuery(employee(pid, key, "commissions"), query), {}, ctx, std::move(done));
}

void getEmployeePayslips(ServiceClient& c, qint64 pid, const QString& key, const QUrlQuery& query,
                         QObject* ctx, ServiceCallback done) {
    c.request(ServiceClient::withQuery(employee(pid, key, "payslips"), query), {}, ctx, std::move(done));
}
void getPayslips(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx, ServiceCallback done) {
    c.request(ServiceClient::withQuery(payslips(pid), query), {}, ctx, std::move(done));
}
void getPayslip(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done) {
    c.request(payslips(pid) + QStringLiteral("/%1").arg(id), {}, ctx, std::move(done));
}
void getPayslipDetails(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done) {
    c.request(payslips(pid) + QStringLiteral("/%1/details").arg(id), {}, ctx, std::move(done));
}
void getPayslipDrafts(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx,
                      ServiceCallback done) {
    c.request(ServiceClient::withQuery(payslips(pid) + "/drafts", query), {}, ctx, std::move(done));
}
void getPayslipPdf(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done) {
    file(c, payslips(pid) + QStringLiteral("/%1/pdf").arg(id), "application/pdf", ctx, std::move(done));
}
void sendPayslipEmail(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& options, QObject* ctx,
                      ServiceCallback done) {
    c.request(payslips(pid) + QStringLiteral("/%1/send").arg(id), ServiceClient::json("POST", options), ctx,
              std::move(done));
}
void processPayslipEmailQueue(ServiceClient& c, qint64 pid, const QString& token, QObject* ctx,
                              ServiceCallback done) {
    QUrlQuery q;
    q.addQueryItem("token", QString::fromLatin1(QUrl::toPercentEncoding(token)));
    c.request(
        ServiceClient::withQuery(QStringLiteral("/portfolios/%1/cron/payslips/process-queue").arg(pid), q),
        ServiceClient::json("POST", {}), ctx, std::move(done));
}

void getEmp201(ServiceClient& c, qint64 pid, int year, int month, QObject* ctx, ServiceCallback done) {
    c.request(QStringLiteral("/portfolios/%1/payroll/emp201?year=%2&month=%3").arg(pid).arg(year).arg(month),
              {}, ctx, std::move(done));
}
void getTaxCertificates(ServiceClient& c, qint64 pid, int taxYear, QObject* ctx, ServiceCallback done) {
    c.request(QStringLiteral("/portfolios/%1/payroll/irp5?tax_year=%2").arg(pid).arg(taxYear), {}, ctx,
              std::move(done));
}
void downloadFilingCsv(ServiceClient& c, qint64 pid, const QString& pathAndQuery, QObject* ctx,
                       ServiceCallback done) {
    file(c, QStringLiteral("/portfolios/%1/payroll/%2").arg(pid).arg(pathAndQuery), "text/csv", ctx,
         std::move(done));
}
void getRunBonuses(ServiceClient& c, qint64 pid, qint64 runId, QObject* ctx, ReplyCallback done) {
    c.request(run(pid, runId) + "/bonuses", {}, ctx,
              Reply::reader("Failed to load the bonuses", std::move(done)));
}
void setRunBonus(ServiceClient& c, qint64 pid, qint64 runId, const QString& employeeKey,
                 const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request(run(pid, runId) + "/bonuses/" + QString::fromUtf8(QUrl::toPercentEncoding(employeeKey)),
              ServiceClient::json("PUT", body), ctx,
              Reply::reader("Failed to save the bonus", std::move(done)));
}
} // namespace payroll_run_ops
