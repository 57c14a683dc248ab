#pragma once
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

// The profile photo made on the device: the square crop drawn into an edge of 256 to 960
// pixels and encoded as JPEG at falling qualities, then smaller edges, until it fits 1 MB.
namespace photo_compressor {
constexpr qsizetype kByteLimit = 1'048'576;
constexpr int kMaxEdge = 960, kMinEdge = 256;

struct Result {
    QByteArray jpeg; // empty on failure
    QString error;   // the banner text on failure
    int edge = 0;
    int quality = 0; // percent
};
// `crop` in source pixels. `limit` is the byte limit (tests pass a small one).
Result compress(const QImage& source, const QRectF& crop, qsizetype limit = kByteLimit);
// Reads the picked file; "Failed to load image for cropping" when it is no picture.
Result compressFile(const QByteArray& bytes, const QRectF& crop, qsizetype limit = kByteLimit);
// "photo.png" → "photo.jpg"; "" → "profile-image.jpg".
QString jpegName(const QString& picked);
} // namespace photo_compressor
