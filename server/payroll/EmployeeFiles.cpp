#include "EmployeeFiles.h"

#include "core/Clock.h"
#include "core/Uploads.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "identity/Tokens.h"
#include "storage/Database.h"

#include <QUrl>

namespace employee_files {
namespace {

QString documentPath(qint64 pid, const QString& key, qint64 id) {
    return QStringLiteral("/portfolios/%1/employees/%2/documents/%3/file")
        .arg(pid)
        .arg(QString::fromUtf8(QUrl::toPercentEncoding(key)))
        .arg(id);
}

QJsonObject shaped(QJsonObject r, qint64 pid, const QString& key) {
    const QString path = documentPath(pid, key, r.value("id").toInteger());
    r.remove("stored_name");
    r.remove("employee_row_id");
    for (const char* f : {"file_url", "url", "public_url", "download_url"})
        r.insert(f, path);
    return r;
}

} // namespace

QByteArray documentType(const QByteArray& b) {
    if (b.startsWith("%PDF-")) return "application/pdf";
    const QString picture = uploads::pictureKind(b);
    if (picture == "jpg") return "image/jpeg";
    if (!picture.isEmpty()) return "image/" + picture.toLatin1();
    // A Word or Excel file is a zip whose first entry is its content-type list.
    if (b.startsWith("PK\x03\x04") && b.mid(30, 19) == "[Content_Types].xml") {
        if (b.contains("word/"))
            return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        if (b.contains("xl/")) return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    }
    return {};
}

QJsonArray documents(qint64 pid, qint64 employeeId, const QString& key) {
    QJsonArray out;
    for (const QJsonValue& r :
         sql::all("SELECT id, employee_row_id, document_type, title, file_name, stored_name, "
                  "content_type, size_bytes, issue_date, expiry_date, notes, created_at FROM "
                  "employee_documents WHERE employee_row_id = ? AND portfolio_id = ? ORDER BY id DESC",
                  {employeeId, pid}))
        out.append(shaped(r.toObject(), pid, key));
    return out;
}

QJsonObject addDocument(qint64 pid, qint64 employeeId, const QString& key, const UploadedFile& file,
                        const QJsonObject& fields) {
    if (file.content.size() > kDocumentLimit)
        throw validationError({{"file", QJsonArray{"A document may be at most 5 MB."}}},
                              "A document may be at most 5 MB.");
    const QByteArray type = documentType(file.content);
    if (type.isEmpty())
        throw validationError(
            {{"file", QJsonArray{"The file must be a PDF, a picture, or a Word or Excel document."}}},
            "The file must be a PDF, a picture, or a Word or Excel document.");
    Validation v(fields);
    QString documentType = v.text("document_type", 50);
    if (documentType.isEmpty()) documentType = "supporting_document";
    const QString title = v.text("title");
    const QString notes = v.text("notes", 2000);
    const auto issued = v.date("issue_date"), expires = v.date("expiry_date");
    if (issued && expires && *expires < *issued)
        v.reject("expiry_date", "The expiry date cannot be before the issue date.");
    v.check();
    QString name = file.filename.section('/', -1).section('\\', -1).left(200);
    if (name.isEmpty()) name = "document";
    const QString now = clock_text::now();
    sql::Transaction tx;
    const qint64 id =
        sql::insert("INSERT INTO employee_documents (portfolio_id, employee_row_id, document_type, title, "
                    "file_name, stored_name, "
                    "content_type, size_bytes, issue_date, expiry_date, notes, created_at) VALUES (?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {pid, employeeId, documentType, title, name, tokens::randomToken().left(32),
                     QString::fromLatin1(type), file.content.size(),
                     issued ? QVariant(issued->toString("yyyy-MM-dd")) : QVariant(),
                     expires ? QVariant(expires->toString("yyyy-MM-dd")) : QVariant(), notes, now});
    sql::run("INSERT INTO employee_document_files (document_id, bytes) VALUES (?, ?)", {id, file.content});
    tx.commit();
    for (const QJsonValue& d : documents(pid, employeeId, key))
        if (d.toObject().value("id").toInteger() == id) return d.toObject();
    return {};
}

void removeDocument(qint64 pid, qint64 employeeId, qint64 documentId) {
    document(pid, employeeId, documentId);
    sql::run("DELETE FROM employee_documents WHERE id = ? AND employee_row_id = ?", {documentId, employeeId});
}

Stored document(qint64 pid, qint64 employeeId, qint64 documentId) {
    const auto r = sql::one("SELECT d.content_type, d.file_name FROM employee_documents d JOIN "
                            "employee_document_files f ON f.document_id = d.id WHERE d.id = ? AND "
                            "d.employee_row_id = ? AND d.portfolio_id = ?",
                            {documentId, employeeId, pid});
    if (!r) throw HttpError{404, "Document not found", {}};
    const QVariant bytes =
        sql::scalar("SELECT bytes FROM employee_document_files WHERE document_id = ?", {documentId});
    return Stored{bytes.toByteArray(), r->value("content_type").toString().toLatin1(),
                  r->value("file_name").toString()};
}

QString setPhoto(qint64 employeeId, const UploadedFile& file, const QString& field) {
    if (file.content.size() > kPhotoLimit)
        throw validationError({{field, QJsonArray{"A profile photo may be at most 2 MB."}}},
                              "A profile photo may be at most 2 MB.");
    const QString kind = uploads::pictureKind(file.content);
    if (kind.isEmpty() || kind == "gif")
        throw validationError({{field, QJsonArray{"The photo must be a PNG, JPEG or WebP picture."}}},
                              "The photo must be a PNG, JPEG or WebP picture.");
    const QString now = clock_text::now();
    const QString type = kind == "jpg" ? "image/jpeg" : "image/" + kind;
    sql::Transaction tx;
    sql::run("DELETE FROM employee_photos WHERE employee_row_id = ?", {employeeId});
    sql::run(
        "INSERT INTO employee_photos (employee_row_id, content_type, bytes, created_at) VALUES (?, ?, ?, ?)",
        {employeeId, type, file.content, now});
    const QString version = QString::number(QDateTime::currentMSecsSinceEpoch());
    sql::run("UPDATE employees SET photo_version = ?, updated_at = ? WHERE id = ?",
             {version, now, employeeId});
    tx.commit();
    return version;
}

void removePhoto(qint64 employeeId) {
    sql::Transaction tx;
    sql::run("DELETE FROM employee_photos WHERE employee_row_id = ?", {employeeId});
    sql::run("UPDATE employees SET photo_version = NULL, updated_at = ? WHERE id = ?",
             {clock_text::now(), employeeId});
    tx.commit();
}

Stored photo(qint64 employeeId) {
    const auto r =
        sql::one("SELECT content_type FROM employee_photos WHERE employee_row_id = ?", {employeeId});
    if (!r) throw HttpError{404, "No profile photo", {}};
    const QVariant bytes =
        sql::scalar("SELECT bytes FROM employee_photos WHERE employee_row_id = ?", {employeeId});
    return Stored{bytes.toByteArray(), r->value("content_type").toString().toLatin1(), "profile"};
}

} // namespace employee_files
