#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The program's own assets, stored brotli-compressed inside the program and
// decompressed when served, with the content type of the file extension.
namespace assets {
struct Asset {
    QString path; // the entry served
    QByteArray bytes;
    QByteArray contentType;
};
// The entry at exactly this path.
std::optional<Asset> find(const QString& path);
// The path, else the path with ".html", else with "/index.html", else "/index.html".
Asset resolve(const QString& path);
QByteArray contentTypeOf(const QString& path);
} // namespace assets
