#pragma once
#include "http/Request.h"

#include <QJsonArray>
#include <QJsonObject>

// An employee's filed documents and profile photo. The bytes are kept in the database (servers
// sharing it keep no files of their own), checked by their content, never by their name, and
// served only through the employee's own routes, to members who may read employees.
namespace employee_files {

constexpr qsizetype kDocumentLimit = 5 * 1024 * 1024;
constexpr qsizetype kPhotoLimit = 2 * 1024 * 1024;

// What the bytes are: "application/pdf", "image/png", "image/jpeg", "image/webp", "image/gif",
// the Office Open XML types, or "" for anything else.
QByteArray documentType(const QByteArray& bytes);

QJsonArray documents(qint64 portfolioId, qint64 employeeId, const QString& key);
// Stores the upload with its form fields; 422 naming the field when refused.
QJsonObject addDocument(qint64 portfolioId, qint64 employeeId, const QString& key, const UploadedFile& file,
                        const QJsonObject& fields);
void removeDocument(qint64 portfolioId, qint64 employeeId, qint64 documentId);
// The document's bytes, content type and file name, or 404.
struct Stored {
    QByteArray bytes, contentType;
    QString fileName;
};
Stored document(qint64 portfolioId, qint64 employeeId, qint64 documentId);

// Replaces the photo (PNG, JPEG or WebP); answers its version.
QString setPhoto(qint64 employeeId, const UploadedFile& file, const QString& field);
void removePhoto(qint64 employeeId);
Stored photo(qint64 employeeId);

} // namespace employee_files
