#include "EmployeeOperations.h"

#include "ServiceClient.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace {
QString employees(qint64 pid) {
    return QStringLiteral("/portfolios/%1/employees").arg(pid);
}
QString employee(qint64 pid, const QString& key) {
    return employees(pid) + '/' + QString::fromUtf8(QUrl::toPercentEncoding(key));
}
QString structure(qint64 pid, const char* what) {
    return QStringLiteral("/portfolios/%1/payroll/config/%2").arg(pid).arg(what);
}
// A refusal keeps the service's reply in `raw`, so a form can show the field errors it names.
void call(ServiceClient& c, const QString& path, const RequestOptions& o, QObject* ctx,
          const QString& fallback, ReplyCallback done) {
    c.request(path, o, ctx, [fallback, done = std::move(done)](const ServiceResult& result) {
        Reply r = Reply::read(result, fallback);
        if (!result.ok) r.raw = QJsonDocument::fromJson(result.error.toUtf8()).object();
        done(r);
    });
}
QByteArray formText(const QJsonValue& v) {
    return v.isString() ? v.toString().toUtf8() : v.toVariant().toString().toUtf8();
}
} // namespace

namespace employee_ops {

void getEmployees(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    call(c, employees(pid), {}, ctx, "Failed to fetch employees", std::move(done));
}
void getEmployee(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx, ReplyCallback done) {
    call(c, employee(pid, key), {}, ctx, "Failed to fetch employee details", std::move(done));
}
void createEmployee(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    call(c, employees(pid), ServiceClient::json("POST", body), ctx, "Failed to create employee",
         std::move(done));
}
void updateEmployee(ServiceClient& c, qint64 pid, const QString& key, const QJsonObject& body, QObject* ctx,
                    ReplyCallback done) {
    call(c, employee(pid, key), ServiceClient::json("PATCH", body), ctx,
         "Failed to update employee. Please try again.", std::move(done));
}
void deleteEmployee(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx, ReplyCallback done) {
    call(c, employee(pid, key), ServiceClient::bare("DELETE"), ctx, "Failed to delete employee",
         std::move(done));
}

void listEmployeeDocuments(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx,
                           ReplyCallback done) {
    call(c, employee(pid, key) + "/documents", {}, ctx, "Failed to load employee documents", std::move(done));
}
void uploadEmployeeDocument(ServiceClient& c, qint64 pid, const QString& key, const FormField& file,
                            const QJsonObject& fields, QObject* ctx, ReplyCallback done) {
    RequestOptions o;
    o.method = "POST";
    QList<FormField> form;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        form.append(FormField{it.key(), formText(it.value()), {}, {}});
    FormField f = file;
    f.name = "file";
    form.append(f);
    o.form = form;
    call(c, employee(pid, key) + "/documents", o, ctx, "Failed to upload employee document", std::move(done));
}
void deleteEmployeeDocument(ServiceClient& c, qint64 pid, const QString& key, qint64 documentId, QObject* ctx,
                            ReplyCallback done) {
    call(c, employee(pid, key) + QStringLiteral("/documents/%1").arg(documentId),
         ServiceClient::bare("DELETE"), ctx, "Failed to delete employee document", std::move(done));
}
void fetchEmployeeFile(ServiceClient& c, const QString& path, QObject* ctx, ServiceCallback done) {
    c.authenticatedFetch(path, {}, ctx, std::move(done));
}
void uploadEmployeeProfileImage(ServiceClient& c, qint64 pid, const QString& key, FormField file,
                                QObject* ctx, ReplyCallback done) {
    RequestOptions o;
    o.method = "POST";
    if (file.name.isEmpty()) file.name = "profile_image";
    o.form = QList<FormField>{file};
    call(c, employee(pid, key) + "/profile-image", o, ctx, "Failed to upload employee profile image",
         std::move(done));
}
void deleteEmployeeProfileImage(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx,
                                ReplyCallback done) {
    call(c, employee(pid, key) + "/profile-image", ServiceClient::bare("DELETE"), ctx,
         "Failed to remove employee profile image", std::move(done));
}

void getPayrollAnalyticsEmployeeReport(ServiceClient& c, qint64 pid, const QString& key, const QString& start,
                                       const QString& end, QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    if (!start.isEmpty()) q.addQueryItem("start_date", start);
    if (!end.isEmpty()) q.addQueryItem("end_date", end);
    call(c,
         ServiceClient::withQuery(QStringLiteral("/portfolios/%1/payroll/analytics/employees/%2")
                                      .arg(pid)
                                      .arg(QString::fromUtf8(QUrl::toPercentEncoding(key))),
                                  q),
         {}, ctx, "Failed to load employee payroll report", std::move(done));
}

void listPayrollDepartments(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    call(c, structure(pid, "departments"), {}, ctx, "Failed to load payroll departments", std::move(done));
}
void createPayrollDepartment(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                             ReplyCallback done) {
    call(c, structure(pid, "departments"), ServiceClient::json("POST", body), ctx,
         "Failed to create department", std::move(done));
}
void updatePayrollDepartment(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                             ReplyCallback done) {
    call(c, structure(pid, "departments") + QStringLiteral("/%1").arg(id), ServiceClient::json("PATCH", body),
         ctx, "Failed to update department", std::move(done));
}
void deletePayrollDepartment(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    call(c, structure(pid, "departments") + QStringLiteral("/%1").arg(id), ServiceClient::bare("DELETE"), ctx,
         "Failed to delete department", std::move(done));
}
void listPayrollJobTitles(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    call(c, structure(pid, "job-titles"), {}, ctx, "Failed to load payroll job titles", std::move(done));
}
void createPayrollJobTitle(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                           ReplyCallback done) {
    call(c, structure(pid, "job-titles"), ServiceClient::json("POST", body), ctx,
         "Failed to create job title", std::move(done));
}
void updatePayrollJobTitle(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                           ReplyCallback done) {
    call(c, structure(pid, "job-titles") + QStringLiteral("/%1").arg(id), ServiceClient::json("PATCH", body),
         ctx, "Failed to update job title", std::move(done));
}
void deletePayrollJobTitle(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    call(c, structure(pid, "job-titles") + QStringLiteral("/%1").arg(id), ServiceClient::bare("DELETE"), ctx,
         "Failed to delete job title", std::move(done));
}

} // namespace employee_ops
