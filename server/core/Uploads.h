#pragma once
#include "http/Request.h"

#include <QString>

// Uploaded pictures: checked by their bytes, not their names, kept in the database (so every
// server sharing it serves them) under generated names, served by the public-file routes.
namespace uploads {
constexpr qsizetype kPictureLimit = 5 * 1024 * 1024;

// "png", "jpg", "webp" or "gif", or "" when the bytes are none of these.
QString pictureKind(const QByteArray& bytes);
// Stores a picture under folder ("logos") and answers its stored path
// ("/logos/<name>.png"), in the caller's transaction when one is open. Throws 422 naming the
// field when refused.
QString storePicture(const UploadedFile& file, const QString& folder, const QString& field);
// Removes a stored file given its stored path; ignores anything else.
void remove(const QString& storedPath);
// The bytes and content type of a stored file, for the public-file route; only its exact name.
std::optional<std::pair<QByteArray, QByteArray>> read(const QString& folder, const QString& name);
// Takes pictures an earlier release kept under the storage root into the database, once each
// (also when two servers start at once), and removes them from the disk.
void importFromDisk();
} // namespace uploads
