// Employees of a portfolio: the list, the record, create, change, delete; their documents and
// profile photo, addressed by the employee key (the employee's code, else its id).
#include "EmployeeFiles.h"
#include "EmployeeRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "identity/Authorisation.h"

#include <QJsonArray>

namespace {

qint64 employeeOf(Request& req) {
    return employee_records::resolve(req.membership.portfolioId, req.params.value("key"));
}

// The employee as this caller may read it: full ID and bank account numbers only with their own key.
QJsonObject employeeFor(const Request& req, qint64 id) {
    const qint64 pid = req.membership.portfolioId;
    return employee_records::employee(
        pid, id, authorisation::holds(pid, req.caller.id, "employeecontroller.shownumbers"));
}

Reply listEmployees(Request& req) {
    const QString status = req.queryValue("status");
    if (!status.isEmpty() && !QStringList{"active", "on_leave", "inactive", "terminated"}.contains(status))
        throw validationError(
            {{"status", QJsonArray{"The status must be active, on_leave, inactive or terminated."}}});
    return envelope::okText(employee_records::listText(req.membership.portfolioId, status,
                                                       req.queryValue("search").trimmed().left(100)));
}

Reply showEmployee(Request& req) {
    return envelope::ok(QJsonObject{{"employee", employeeFor(req, employeeOf(req))}});
}

Reply createEmployee(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const qint64 id = employee_records::save(pid, req.body);
    return envelope::ok(QJsonObject{{"employee", employeeFor(req, id)}}, "Employee created", 201);
}

Reply updateEmployee(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const qint64 id = employee_records::save(pid, req.body, employeeOf(req));
    return envelope::ok(QJsonObject{{"employee", employeeFor(req, id)}}, "Employee updated");
}

Reply deleteEmployee(Request& req) {
    const qint64 id = employeeOf(req);
    employee_records::remove(req.membership.portfolioId, id);
    return envelope::ok(QJsonObject{{"id", id}}, "Employee deleted");
}

Reply listDocuments(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = employeeOf(req);
    const QJsonArray docs =
        employee_files::documents(pid, id, employee_records::keyOf(employee_records::employee(pid, id)));
    return envelope::ok(QJsonObject{{"documents", docs}, {"items", docs}});
}

Reply uploadDocument(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = employeeOf(req);
    const UploadedFile* file = req.file("file");
    if (!file) throw validationError({{"file", QJsonArray{"Choose a file to upload."}}});
    const QString key = employee_records::keyOf(employee_records::employee(pid, id));
    return envelope::ok(QJsonObject{{"document", employee_files::addDocument(pid, id, key, *file, req.body)}},
                        "Employee document uploaded", 201);
}

Reply deleteDocument(Request& req) {
    employee_files::removeDocument(req.membership.portfolioId, employeeOf(req), req.idParam("documentId"));
    return envelope::ok(QJsonObject{}, "Employee document deleted");
}

Reply fileReply(const employee_files::Stored& stored) {
    Reply reply;
    reply.file = stored.bytes;
    reply.contentType = stored.contentType;
    QString name = stored.fileName;
    name.replace('"', '_').replace('\r', '_').replace('\n', '_');
    reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Disposition",
                                                           "attachment; filename=\"" + name.toUtf8() + '"'));
    reply.headers.append(std::pair<QByteArray, QByteArray>("X-Content-Type-Options", "nosniff"));
    reply.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "private, no-store"));
    return reply;
}

Reply downloadDocument(Request& req) {
    return fileReply(
        employee_files::document(req.membership.portfolioId, employeeOf(req), req.idParam("documentId")));
}

Reply uploadPhoto(Request& req) {
    const qint64 id = employeeOf(req);
    const UploadedFile* file = req.files.isEmpty() ? nullptr : &req.files.first();
    if (!file) throw validationError({{"profile_image", QJsonArray{"Choose a picture to upload."}}});
    employee_files::setPhoto(id, *file, file->field);
    const QJsonObject e = employeeFor(req, id);
    return envelope::ok(QJsonObject{{"employee", e}, {"profile_image_url", e.value("profile_image_url")}},
                        "Employee profile image updated");
}

Reply deletePhoto(Request& req) {
    const qint64 id = employeeOf(req);
    employee_files::removePhoto(id);
    return envelope::ok(QJsonObject{{"employee", employeeFor(req, id)}}, "Employee profile image removed");
}

Reply showPhoto(Request& req) {
    return fileReply(employee_files::photo(employeeOf(req)));
}

} // namespace

void registerEmployeeRoutes(Router& router) {
    // An employee with filed documents is kept: the law asks for employment records to be kept for
    // years after the employment ends (Basic Conditions of Employment Act, section 31).
    employee_records::keepWhen("SELECT 1 FROM employee_documents WHERE employee_row_id = ?",
                               "This employee has filed documents and cannot be deleted: end the employment "
                               "instead (status, end date and reason).");
    const QString base = "/portfolios/:pid/employees";
    const QString one = base + "/:key";
    router.add("GET", base, Access::portfolio("employeecontroller.index"), listEmployees);
    router.add("POST", base, Access::portfolio("employeecontroller.store"), createEmployee);
    router.add("GET", one, Access::portfolio("employeecontroller.show"), showEmployee);
    router.add("PATCH", one, Access::portfolio("employeecontroller.update"), updateEmployee);
    router.add("PUT", one, Access::portfolio("employeecontroller.update"), updateEmployee);
    router.add("DELETE", one, Access::portfolio("employeecontroller.destroy"), deleteEmployee);
    router.add("GET", one + "/documents", Access::portfolio("employeecontroller.show"), listDocuments);
    router.add("POST", one + "/documents", Access::portfolio("employeecontroller.uploaddocument"),
               uploadDocument);
    router.add("DELETE", one + "/documents/:documentId",
               Access::portfolio("employeecontroller.deletedocument"), deleteDocument);
    router.add("GET", one + "/documents/:documentId/file", Access::portfolio("employeecontroller.show"),
               downloadDocument);
    router.add("GET", one + "/profile-image", Access::portfolio("employeecontroller.show"), showPhoto);
    router.add("POST", one + "/profile-image", Access::portfolio("employeecontroller.uploadprofileimage"),
               uploadPhoto);
    router.add("DELETE", one + "/profile-image", Access::portfolio("employeecontroller.deleteprofileimage"),
               deletePhoto);
}
