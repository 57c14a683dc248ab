#include "Sealing.h"

#include "ServerConfig.h"

#include <sodium.h>

namespace sealing {
namespace {
QByteArray sealingKey() {
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    const QByteArray secret = ServerConfig::current().secretKey;
    static const char context[] = "norvy-sealing";
    crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), key.size(),
                       reinterpret_cast<const unsigned char*>(context), sizeof context - 1,
                       reinterpret_cast<const unsigned char*>(secret.constData()), secret.size());
    return key;
}

} // namespace

QString seal(const QString& text) {
    const QByteArray plain = text.toUtf8();
    const QByteArray key = sealingKey();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return QString::fromLatin1(out.toBase64());
}

QString unseal(const QString& sealed) {
    const QByteArray in = QByteArray::fromBase64(sealed.toLatin1());
    const QByteArray key = sealingKey();
    const qsizetype head = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (in.size() < head) return {};
    QByteArray plain(in.size() - head, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(in.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   in.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return {};
    return QString::fromUtf8(plain);
}

} // namespace sealing
