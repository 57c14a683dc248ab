// RSA signatures are checked with OpenSSL's libcrypto: Qt has no RSA, and
// libsodium offers only its own curves.
#include "google_keys.h"

#include "core/ServerConfig.h"
#include "http/WorkerPool.h"

#include <QDateTime>
#include <QEventLoop>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QtDebug>
#include <optional>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

namespace google_keys {
namespace {
// Both numbers are kept as the raw bytes decoded from the key set; verifyWith builds an OpenSSL
// key from them for each check.
struct PublicKey {
    QByteArray modulus;  // n, big-endian
    QByteArray exponent; // e, big-endian
};

// One store for the whole process. The mutex guards both the keys and their time, and a fetchedAt
// of 0 makes the first lookup count as stale.
struct Held {
    QMutex mutex;
    QHash<QString, PublicKey> keys;
    qint64 fetchedAt = 0; // ms since the epoch
};
// Built on first use, which C++ makes safe between threads, and handed out by reference since a
// mutex cannot be copied.
Held& held() {
    static Held h;
    return h;
}

constexpr qint64 kKeepMs = 3600 * 1000;
// Limits how often tokens naming unknown keys can set off a new fetch after a successful one.
constexpr qint64 kRefetchGapMs = 60 * 1000;
// Applies to each GET on its own; fetchKeys makes two in a row.
constexpr int kFetchTimeoutMs = 10000;

// One GET from a request's worker thread: a private event loop, a time-out.
QJsonObject fetchJson(const QUrl& url) {
    QEventLoop loop; // first: it gives this thread its event dispatcher
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(kFetchTimeoutMs);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    // finished also comes after an error or a time-out, so the loop below ends in those cases too.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    {
        // The inner braces end StepAside as soon as the loop returns, so it covers the wait and
        // nothing else.
        const WorkerPool::StepAside waiting; // Google answers in its own time
        loop.exec();
    }
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qWarning().noquote() << "Google keys: cannot read" << url.toString() << reply->errorString();
        return {};
    }
    // Text that is not a JSON object gives an empty object, which callers treat like a failed
    // read.
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// Reads the discovery document for the key set's address, then the key set itself. A failure at
// either step gives an empty map, which keyFor takes as nothing new.
QHash<QString, PublicKey> fetchKeys() {
    const QString issuer = ServerConfig::current().googleIssuer;
    const QJsonObject discovery = fetchJson(QUrl(issuer + "/.well-known/openid-configuration"));
    const QString jwksUri = discovery.value("jwks_uri").toString();
    if (jwksUri.isEmpty()) return {};
    QHash<QString, PublicKey> keys;
    for (const QJsonValue& v : fetchJson(QUrl(jwksUri)).value("keys").toArray()) {
        const QJsonObject k = v.toObject();
        if (k.value("kty").toString() != "RSA" || k.value("kid").toString().isEmpty()) continue;
        // "use" is optional in a key: one without it is accepted, one marked for another purpose
        // than signing is not.
        if (k.contains("use") && k.value("use").toString() != "sig") continue;
        const auto b64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
        keys.insert(k.value("kid").toString(),
                    PublicKey{QByteArray::fromBase64(k.value("n").toString().toLatin1(), b64),
                              QByteArray::fromBase64(k.value("e").toString().toLatin1(), b64)});
    }
    return keys;
}

// With keys fetched at 10:00:00, an unknown id at 10:00:30 gets nothing without a fetch, while at
// 10:02:00 it causes one. A known id is served from the store until 11:00:00, then everything is
// fetched again.
std::optional<PublicKey> keyFor(const QString& keyId) {
    Held& h = held();
    QMutexLocker lock(&h.mutex);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const bool stale = now - h.fetchedAt > kKeepMs;
    const bool unknown = !h.keys.contains(keyId) && now - h.fetchedAt > kRefetchGapMs;
    if (stale || unknown) {
        // Held under the lock: concurrent sign-ins wait for one fetch.
        QHash<QString, PublicKey> fresh = fetchKeys();
        // An empty result leaves the old keys in use and fetchedAt as it was, so an outage at the
        // issuer does not stop sign-ins with known keys, and the next stale lookup tries again.
        if (!fresh.isEmpty()) {
            h.keys = std::move(fresh);
            h.fetchedAt = now;
        }
    }
    if (!h.keys.contains(keyId)) return std::nullopt;
    return h.keys.value(keyId);
}

bool verifyWith(const PublicKey& key, const QByteArray& data, const QByteArray& signature) {
    if (key.modulus.size() < 256) return false; // RSA keys under 2048 bits are refused
    bool valid = false;
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    BIGNUM* n = BN_bin2bn(reinterpret_cast<const unsigned char*>(key.modulus.constData()),
                          int(key.modulus.size()), nullptr);
    BIGNUM* e = BN_bin2bn(reinterpret_cast<const unsigned char*>(key.exponent.constData()),
                          int(key.exponent.size()), nullptr);
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* fromData = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* pkey = nullptr;
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    // Each step needs the one before it, and the chain stops at the first failure with valid still
    // false. n and e must live until the parameters are built, since the builder only refers to
    // them.
    if (build && n && e && fromData && md && OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, n) &&
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, e) &&
        (params = OSSL_PARAM_BLD_to_param(build)) && EVP_PKEY_fromdata_init(fromData) == 1 &&
        EVP_PKEY_fromdata(fromData, &pkey, EVP_PKEY_PUBLIC_KEY, params) == 1 &&
        EVP_DigestVerifyInit(md, nullptr, EVP_sha256(), nullptr, pkey) == 1)
        valid = EVP_DigestVerify(md, reinterpret_cast<const unsigned char*>(signature.constData()),
                                 size_t(signature.size()),
                                 reinterpret_cast<const unsigned char*>(data.constData()),
                                 size_t(data.size())) == 1;
    // Reached on success and failure alike; these free functions accept null, so whatever was not
    // created needs no check.
    EVP_MD_CTX_free(md);
    EVP_PKEY_free(pkey);
    EVP_PKEY_CTX_free(fromData);
    OSSL_PARAM_free(params);
    BN_free(n);
    BN_free(e);
    OSSL_PARAM_BLD_free(build);
    return valid;
}
} // namespace

// keyFor returns a copy of the key, so the signature is checked after the lock is released and
// sign-ins do not wait for each other's RSA work.
bool verifyRs256(const QString& keyId, const QByteArray& signedPart, const QByteArray& signature) {
    const auto key = keyFor(keyId);
    return key && verifyWith(*key, signedPart, signature);
}

void forget() {
    QMutexLocker lock(&held().mutex);
    held().keys.clear();
    // Zero makes the next lookup stale, so it fetches at once instead of waiting out the
    // one-minute gap.
    held().fetchedAt = 0;
}

} // namespace google_keys
