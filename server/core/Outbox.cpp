#include "Outbox.h"

#include "Clock.h"
#include "ServerConfig.h"
#include "storage/Database.h"

#include <QJsonObject>
#include <sodium.h>

namespace outbox {
namespace {
QByteArray sealingKey() {
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    const QByteArray secret = ServerConfig::current().secretKey;
    static const char context[] = "norvy-outbox";
    crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), key.size(),
                       reinterpret_cast<const unsigned char*>(context), sizeof context - 1,
                       reinterpret_cast<const unsigned char*>(secret.constData()), secret.size());
    return key;
}

QString seal(const QString& text) {
    const QByteArray plain = text.toUtf8();
    const QByteArray key = sealingKey();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                          plain.size(), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    return QString::fromLatin1(out.toBase64());
}

std::function<void()> g_wake;

QString unseal(const QString& sealed) {
    const QByteArray in = QByteArray::fromBase64(sealed.toLatin1());
    const QByteArray key = sealingKey();
    const qsizetype head = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (in.size() < head) return {};
    QByteArray plain(in.size() - head, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(in.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   in.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return {};
    return QString::fromUtf8(plain);
}
} // namespace

void put(const QString& to, const QString& subject, const QString& body) {
    sql::run("INSERT INTO outbox (to_address, subject, body, created_at) VALUES (?, ?, ?, ?)",
             {to, subject, seal(body), clock_text::now()});
    if (g_wake) g_wake();
}

void setWaker(std::function<void()> wake) { g_wake = std::move(wake); }

QJsonObject open(qint64 id) {
    const auto r = sql::one("SELECT to_address, subject, body FROM outbox WHERE id = ?", {id});
    if (!r) return {};
    return QJsonObject{{"to", r->value("to_address")}, {"subject", r->value("subject")}, {"body", unseal(r->value("body").toString())}};
}

QJsonArray read() {
    QJsonArray messages;
    for (const QJsonValue& row : sql::all("SELECT id, to_address, subject, body, created_at, sent_at FROM outbox ORDER BY id")) {
        const QJsonObject r = row.toObject();
        messages.append(QJsonObject{{"id", r.value("id")},
                                    {"to", r.value("to_address")},
                                    {"subject", r.value("subject")},
                                    {"body", unseal(r.value("body").toString())},
                                    {"created_at", r.value("created_at")},
                                    {"sent_at", r.value("sent_at")}});
    }
    return messages;
}

} // namespace outbox
