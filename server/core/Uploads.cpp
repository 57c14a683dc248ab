#include "Uploads.h"

#include "ServerConfig.h"
#include "http/HttpError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSaveFile>
#include <sodium.h>

namespace uploads {
namespace {
const QStringList kFolders = {"logos", "avatars"};
const QRegularExpression kName("^[A-Za-z0-9_-]{20,64}\\.(png|jpg|webp|gif)$");

QString folderPath(const QString& folder) {
    return QDir(ServerConfig::current().storageRoot).filePath(folder);
}
} // namespace

QString pictureKind(const QByteArray& b) {
    if (b.startsWith("\x89PNG\r\n\x1a\n")) return "png";
    if (b.startsWith("\xff\xd8\xff")) return "jpg";
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a")) return "gif";
    if (b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WEBP") return "webp";
    return {};
}

QString storePicture(const UploadedFile& file, const QString& folder, const QString& field) {
    if (file.content.size() > kPictureLimit)
        throw validationError({{field, QJsonArray{"Logo file exceeds 5MB limit"}}},
                              "Logo file exceeds 5MB limit");
    const QString kind = pictureKind(file.content);
    if (kind.isEmpty())
        throw validationError({{field, QJsonArray{"The file must be a PNG, JPEG, WebP or GIF picture."}}},
                              "The file must be a PNG, JPEG, WebP or GIF picture.");
    Q_ASSERT(kFolders.contains(folder));
    QDir().mkpath(folderPath(folder));
    // A generated name: 24 random bytes, so no one can guess another upload's address.
    QByteArray bytes(24, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    const QString name =
        QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
        '.' + kind;
    QSaveFile out(QDir(folderPath(folder)).filePath(name));
    if (!out.open(QIODevice::WriteOnly) || out.write(file.content) != file.content.size() || !out.commit())
        throw HttpError{500, "Internal server error", {}};
    return '/' + folder + '/' + name;
}

void remove(const QString& storedPath) {
    const QStringList parts = storedPath.split('/', Qt::SkipEmptyParts);
    if (parts.size() != 2 || !kFolders.contains(parts[0]) || !kName.match(parts[1]).hasMatch()) return;
    QFile::remove(QDir(folderPath(parts[0])).filePath(parts[1]));
}

std::optional<std::pair<QByteArray, QByteArray>> read(const QString& folder, const QString& name) {
    if (!kFolders.contains(folder) || !kName.match(name).hasMatch()) return std::nullopt;
    QFile f(QDir(folderPath(folder)).filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString kind = name.section('.', -1);
    const QByteArray type = kind == "png"   ? "image/png"
                            : kind == "jpg" ? "image/jpeg"
                            : kind == "gif" ? "image/gif"
                                            : "image/webp";
    return std::make_pair(f.readAll(), type);
}

} // namespace uploads
