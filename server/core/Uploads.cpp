#include "Uploads.h"

#include "ServerConfig.h"
#include "http/HttpError.h"

#include "core/Clock.h"
#include "storage/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <sodium.h>

namespace uploads {
namespace {
const QStringList kFolders = {"logos", "avatars"};
constexpr qsizetype kChunk = 256 * 1024;
const QRegularExpression kName("^[A-Za-z0-9_-]{20,64}\\.(png|jpg|webp|gif)$");

QString folderPath(const QString& folder) {
    return QDir(ServerConfig::current().storageRoot).filePath(folder);
}

QByteArray typeOf(const QString& name) {
    const QString kind = name.section('.', -1);
    return kind == "png"   ? "image/png"
           : kind == "jpg" ? "image/jpeg"
           : kind == "gif" ? "image/gif"
                           : "image/webp";
}

// One file row and its chunks, in the caller's transaction or one of its own.
void store(const QString& folder, const QString& name, const QByteArray& content) {
    std::optional<sql::Transaction> tx;
    if (!sql::inTransaction()) tx.emplace();
    const qint64 id = sql::insert(
        "INSERT INTO stored_files (folder, name, content_type, size, sha256, created_at) VALUES (?, ?, ?, ?, "
        "?, ?)",
        {folder, name, QString::fromLatin1(typeOf(name)), content.size(),
         QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()),
         clock_text::now()});
    for (qsizetype at = 0, seq = 0; at < content.size(); at += kChunk, ++seq)
        sql::run("INSERT INTO stored_file_chunks (file_id, seq, bytes) VALUES (?, ?, ?)",
                 {id, seq, content.mid(at, kChunk)});
    if (tx) tx->commit();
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
    // A generated name: 24 random bytes, so no one can guess another upload's address.
    QByteArray bytes(24, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    const QString name =
        QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
        '.' + kind;
    store(folder, name, file.content);
    return '/' + folder + '/' + name;
}

void remove(const QString& storedPath) {
    const QStringList parts = storedPath.split('/', Qt::SkipEmptyParts);
    if (parts.size() != 2 || !kFolders.contains(parts[0]) || !kName.match(parts[1]).hasMatch()) return;
    std::optional<sql::Transaction> tx;
    if (!sql::inTransaction()) tx.emplace();
    const QVariant id =
        sql::scalar("SELECT id FROM stored_files WHERE folder = ? AND name = ?", {parts[0], parts[1]});
    if (id.isValid() && !id.isNull()) {
        sql::run("DELETE FROM stored_file_chunks WHERE file_id = ?", {id});
        sql::run("DELETE FROM stored_files WHERE id = ?", {id});
    }
    if (tx) tx->commit();
}

std::optional<std::pair<QByteArray, QByteArray>> read(const QString& folder, const QString& name) {
    // The exact stored name only: anything else (a NUL, a dot segment, another folder) is no file.
    if (!kFolders.contains(folder) || !kName.match(name).hasMatch()) return std::nullopt;
    const auto file =
        sql::one("SELECT id, content_type, size, sha256 FROM stored_files WHERE folder = ? AND name = ?",
                 {folder, name});
    if (!file) return std::nullopt;
    QByteArray bytes;
    bytes.reserve(file->value("size").toInteger());
    QSqlQuery& chunks = sql::run("SELECT bytes FROM stored_file_chunks WHERE file_id = ? ORDER BY seq",
                                 {file->value("id").toInteger()});
    while (chunks.next())
        bytes += chunks.value(0).toByteArray();
    if (bytes.size() != file->value("size").toInteger()) return std::nullopt; // never half a file
    return std::make_pair(bytes, file->value("content_type").toString().toLatin1());
}

void importFromDisk() {
    for (const QString& folder : kFolders) {
        QDir dir(folderPath(folder));
        if (!dir.exists()) continue;
        for (const QString& name : dir.entryList(QDir::Files)) {
            if (!kName.match(name).hasMatch()) continue;
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray content = f.readAll();
            f.close();
            try {
                if (!sql::one("SELECT id FROM stored_files WHERE folder = ? AND name = ?", {folder, name}))
                    store(folder, name, content);
            } catch (const DatabaseError& e) {
                if (e.kind != DatabaseError::Duplicate) throw; // another server took it in first
            }
            QFile::remove(dir.filePath(name));
        }
    }
}

} // namespace uploads
