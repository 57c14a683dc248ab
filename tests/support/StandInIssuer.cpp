#include "StandInIssuer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace {
const auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray bigNumber(EVP_PKEY* key, const char* name) {
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(key, name, &bn);
    QByteArray out(BN_num_bytes(bn), 0);
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
    BN_free(bn);
    return out;
}

QByteArray sign(EVP_PKEY* key, const QByteArray& data) {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    size_t length = 0;
    EVP_DigestSignInit(md, nullptr, EVP_sha256(), nullptr, key);
    EVP_DigestSign(md, nullptr, &length, reinterpret_cast<const unsigned char*>(data.constData()),
                   size_t(data.size()));
    QByteArray out(qsizetype(length), 0);
    EVP_DigestSign(md, reinterpret_cast<unsigned char*>(out.data()), &length,
                   reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    EVP_MD_CTX_free(md);
    return out.left(qsizetype(length));
}
} // namespace

struct StandInIssuer::Keys {
    EVP_PKEY* published = EVP_RSA_gen(2048);
    EVP_PKEY* other = EVP_RSA_gen(2048);
    ~Keys() {
        EVP_PKEY_free(published);
        EVP_PKEY_free(other);
    }
};

StandInIssuer::StandInIssuer() : keys_(std::make_unique<Keys>()) {
    person = {{"sub", "110248495921238986420"}, {"email", "thandi.nkosi@example.co.za"},
              {"email_verified", true},         {"given_name", "Thandi"},
              {"family_name", "Nkosi"},         {"picture", "https://lh3.example.com/a/thandi.jpg"}};
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                qsizetype bodyLength = 0;
                for (const QByteArray& line : buffer->left(end).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        bodyLength = line.mid(15).trimmed().toLongLong();
                if (buffer->size() < end + 4 + bodyLength) return;
                serve(socket, std::exchange(*buffer, {}));
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

StandInIssuer::~StandInIssuer() = default;

QString StandInIssuer::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

QString StandInIssuer::mint(const QJsonObject& claims, bool otherKey) const {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonObject all{{"iss", url()}, {"aud", clientId}, {"azp", clientId}, {"iat", now}, {"exp", now + 3600}};
    for (auto it = claims.begin(); it != claims.end(); ++it)
        all.insert(it.key(), it.value());
    const QByteArray head = json({{"alg", "RS256"}, {"kid", "stand-in-1"}, {"typ", "JWT"}}).toBase64(kB64) +
                            '.' + json(all).toBase64(kB64);
    return QString::fromLatin1(head + '.' +
                               sign(otherKey ? keys_->other : keys_->published, head).toBase64(kB64));
}

void StandInIssuer::serve(QTcpSocket* socket, const QByteArray& request) {
    const qsizetype end = request.indexOf("\r\n\r\n");
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    const QUrl target(QString::fromLatin1(first.value(1)));
    const QUrlQuery query(target);
    const QUrlQuery form(QString::fromUtf8(request.mid(end + 4)));
    QByteArray status = "200 OK", body, extra;
    const QString path = target.path();
    if (path == "/.well-known/openid-configuration") {
        body = json({{"issuer", url()},
                     {"authorization_endpoint", url() + "/authorize"},
                     {"token_endpoint", url() + "/token"},
                     {"jwks_uri", url() + "/jwks"}});
    } else if (path == "/jwks") {
        body = json(
            {{"keys", QJsonArray{QJsonObject{
                          {"kty", "RSA"},
                          {"use", "sig"},
                          {"alg", "RS256"},
                          {"kid", "stand-in-1"},
                          {"n", QString::fromLatin1(
                                    bigNumber(keys_->published, OSSL_PKEY_PARAM_RSA_N).toBase64(kB64))},
                          {"e", QString::fromLatin1(
                                    bigNumber(keys_->published, OSSL_PKEY_PARAM_RSA_E).toBase64(kB64))}}}}});
    } else if (path == "/authorize") {
        // The user picked the account: back to the program's loopback address.
        const bool valid = query.queryItemValue("client_id") == clientId &&
                           query.queryItemValue("response_type") == "code" &&
                           query.queryItemValue("code_challenge_method") == "S256";
        QUrl back(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        QUrlQuery answer;
        if (valid) {
            const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
            challenges_.insert(code, query.queryItemValue("code_challenge"));
            answer.addQueryItem("code", code);
        } else {
            answer.addQueryItem("error", "invalid_request");
        }
        answer.addQueryItem("state", query.queryItemValue("state"));
        back.setQuery(answer);
        status = "302 Found";
        extra = "Location: " + back.toEncoded() + "\r\n";
    } else if (path == "/token") {
        ++tokenRequests_;
        const QString code = form.queryItemValue("code");
        const QByteArray verifier = form.queryItemValue("code_verifier").toLatin1();
        const QString expected = challenges_.take(code);
        const QString actual = QString::fromLatin1(
            QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(kB64));
        if (expected.isEmpty() || expected != actual ||
            form.queryItemValue("grant_type") != "authorization_code") {
            status = "400 Bad Request";
            body = json({{"error", "invalid_grant"}});
        } else {
            body = json({{"access_token", "stand-in-access"},
                         {"token_type", "Bearer"},
                         {"expires_in", 3599},
                         {"id_token", mint(person)}});
        }
    } else {
        status = "404 Not Found";
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nConnection: close\r\n" +
                  extra + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}
