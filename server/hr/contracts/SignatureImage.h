#pragma once
#include <QByteArray>
#include <QString>

// A signature image as it arrives: a data URL ("data:image/png;base64,…"), checked by its bytes,
// never by the type it claims: PNG or JPEG, at most 2 MB.
namespace signature_image {

constexpr qsizetype kLimit = 2 * 1024 * 1024;

struct Image {
    QByteArray bytes, type; // type "image/png" or "image/jpeg"
};
// The image, or an empty one with `why` set.
Image read(const QString& dataUrl, QString* why);
// The image as a data URL, for the PDF printer.
QString dataUrl(const QByteArray& bytes, const QByteArray& type);

} // namespace signature_image
