#include "PhotoCompressor.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <cmath>

namespace photo_compressor {

Result compress(const QImage& source, const QRectF& crop, qsizetype limit) {
    if (source.isNull()) return {{}, "Failed to load image for cropping"};
    int edge = std::min(kMaxEdge, std::max(kMinEdge, int(std::lround(crop.width()))));
    while (edge >= kMinEdge) {
        QImage canvas(edge, edge, QImage::Format_RGB32);
        if (canvas.isNull()) return {{}, "Failed to initialize canvas for image processing"};
        canvas.fill(Qt::white);
        {
            QPainter p(&canvas);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(0, 0, edge, edge), source, crop);
        }
        QByteArray last;
        for (const int quality : {92, 86, 80, 74, 68, 60}) {
            QByteArray out;
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            if (!canvas.save(&buffer, "JPEG", quality)) return {{}, "Failed to export cropped image"};
            if (out.size() <= limit) return {out, {}, edge, quality};
            last = out;
        }
        if (edge == kMinEdge) return {last, {}, edge, 60}; // the smallest edge goes up as it is
        edge = int(std::lround(edge * 0.85));
        if (edge < kMinEdge) break;
    }
    return {{}, "Unable to compress image below 1 MB"};
}

Result compressFile(const QByteArray& bytes, const QRectF& crop, qsizetype limit) {
    return compress(QImage::fromData(bytes), crop, limit);
}

QString jpegName(const QString& picked) {
    const QString base = QFileInfo(picked).completeBaseName();
    return (base.isEmpty() ? QStringLiteral("profile-image") : base) + ".jpg";
}

} // namespace photo_compressor
