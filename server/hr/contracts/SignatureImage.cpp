#include "SignatureImage.h"

#include "core/Uploads.h"

namespace signature_image {

Image read(const QString& dataUrl, QString* why) {
    const qsizetype comma = dataUrl.indexOf(',');
    if (!dataUrl.startsWith("data:", Qt::CaseInsensitive) || comma < 0 ||
        !dataUrl.left(comma).endsWith(";base64", Qt::CaseInsensitive)) {
        *why = "The signature must be a PNG or JPEG image.";
        return {};
    }
    // Base64 is four characters for three bytes: refuse what is too large before decoding it.
    if ((dataUrl.size() - comma - 1) / 4 * 3 > kLimit + 3) {
        *why = "The signature image must be less than 2MB.";
        return {};
    }
    const auto decoded = QByteArray::fromBase64Encoding(dataUrl.mid(comma + 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        *why = "The signature must be a PNG or JPEG image.";
        return {};
    }
    if (decoded.decoded.size() > kLimit) {
        *why = "The signature image must be less than 2MB.";
        return {};
    }
    const QString kind = uploads::pictureKind(decoded.decoded);
    if (kind != "png" && kind != "jpg") {
        *why = "The signature must be a PNG or JPEG image.";
        return {};
    }
    return {decoded.decoded, kind == "png" ? "image/png" : "image/jpeg"};
}

QString dataUrl(const QByteArray& bytes, const QByteArray& type) {
    return "data:" + QString::fromLatin1(type) + ";base64," + QString::fromLatin1(bytes.toBase64());
}

} // namespace signature_image
