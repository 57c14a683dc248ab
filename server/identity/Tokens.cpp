#include "Tokens.h"

#include "core/Clock.h"
#include "core/ServerConfig.h"
#include "storage/Database.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <sodium.h>

namespace tokens {
namespace {
constexpr auto b64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// HMAC-SHA256 (HS256) of the token's header and claims; every signed request checks one.
// The state after taking in the key is kept per thread and copied for each signature: taking the
// key in costs as much as signing a token.
QByteArray sign(const QByteArray& data) {
    struct Keyed {
        QByteArray key;
        crypto_auth_hmacsha256_state state;
    };
    thread_local Keyed keyed;
    const QByteArray& key = ServerConfig::current().secretKey;
    if (keyed.key.isNull() || keyed.key != key) {
        keyed.key = key;
        crypto_auth_hmacsha256_init(&keyed.state, reinterpret_cast<const unsigned char*>(key.constData()),
                                    size_t(key.size()));
    }
    crypto_auth_hmacsha256_state state = keyed.state;
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(data.constData()),
                                  quint64(data.size()));
    QByteArray mac(crypto_auth_hmacsha256_BYTES, Qt::Uninitialized);
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char*>(mac.data()));
    return mac.toBase64(b64);
}
} // namespace

QString issueAccess(qint64 userId, const QString& email, qint64 sessionId) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray header =
        QJsonDocument(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}}).toJson(QJsonDocument::Compact);
    // sub and sid are strings because verifyAccess reads them with toString(); a JSON number there
    // would come back empty, become 0 and be refused. With now at 1000 and a life of 900, exp is
    // 1900: accepted at 1899, refused at 1900.
    const QByteArray payload =
        QJsonDocument(QJsonObject{{"sub", QString::number(userId)},
                                  {"email", email},
                                  {"sid", QString::number(sessionId)},
                                  {"iat", now},
                                  {"exp", now + ServerConfig::current().accessTokenSeconds}})
            .toJson(QJsonDocument::Compact);
    const QByteArray body = header.toBase64(b64) + '.' + payload.toBase64(b64);
    return QString::fromLatin1(body + '.' + sign(body));
}

namespace {
// What a token's signed part says, once its signature has been checked.
struct Signed {
    qint64 userId = 0, sessionId = 0, expiresAt = 0;
};

// Tokens whose signature this thread has checked, by their exact text: the same text under the same
// key checks the same again, so the signature and the claims are read once per token and thread.
// Expiry and the session are checked on every request all the same. Emptied when full, and when the
// key is not the one they were checked with.
struct Checked {
    QByteArray key;
    QHash<QString, Signed> tokens;
};
constexpr qsizetype kCheckedTokens = 512;

std::optional<Signed> signedPart(const QString& token) {
    thread_local Checked checked;
    const QByteArray& key = ServerConfig::current().secretKey;
    if (checked.key.isNull() || checked.key != key) {
        checked.key = key;
        checked.tokens.clear();
    }
    if (const auto known = checked.tokens.constFind(token); known != checked.tokens.constEnd()) return *known;
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3) return std::nullopt;
    const QByteArray expected = sign(parts[0] + '.' + parts[1]);
    if (expected.size() != parts[2].size() ||
        sodium_memcmp(expected.constData(), parts[2].constData(), expected.size()) != 0)
        return std::nullopt;
    const QJsonObject claims =
        QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding)).object();
    const Signed s{claims.value("sub").toString().toLongLong(), claims.value("sid").toString().toLongLong(),
                   claims.value("exp").toInteger()};
    if (s.userId <= 0 || s.sessionId <= 0) return std::nullopt;
    if (checked.tokens.size() >= kCheckedTokens) checked.tokens.clear();
    checked.tokens.insert(token, s);
    return s;
}
} // namespace

std::optional<AccessClaims> verifyAccess(const QString& token) {
    const std::optional<Signed> s = signedPart(token);
    if (!s || s->expiresAt <= QDateTime::currentSecsSinceEpoch()) return std::nullopt;
    AccessClaims c;
    c.userId = s->userId;
    c.sessionId = s->sessionId;
    c.expiresAt = s->expiresAt;
    // The session still open and its account, in one statement: this runs on every signed request.
    bool open = false;
    sql::eachRow("SELECT u.email, u.global_role FROM sessions s JOIN users u ON u.id = s.user_id "
                 "WHERE s.id = ? AND s.user_id = ? AND s.ended_at IS NULL",
                 {c.sessionId, c.userId}, [&](const sql::Row& row, const sql::RowShape&) {
                     open = true;
                     c.email = row.value(0).toString();
                     c.globalRole = row.value(1).toString();
                 });
    if (!open) return std::nullopt;
    return c;
}

std::optional<AccessClaims> fromHeader(const QString& authorization) {
    const QString header = authorization.trimmed();
    const qsizetype space = header.indexOf(' ');
    // The scheme is matched without regard to case, so "bearer abc" works; "Bearer" alone has no
    // space left after trimming and is refused.
    if (space < 0 || header.left(space).compare("Bearer", Qt::CaseInsensitive) != 0) return std::nullopt;
    return verifyAccess(header.mid(space + 1).trimmed());
}

void endSession(qint64 sessionId) {
    const QString now = clock_text::now();
    // The IS NULL tests keep the first end time on record, so a second call changes nothing.
    sql::run("UPDATE sessions SET ended_at = ? WHERE id = ? AND ended_at IS NULL", {now, sessionId});
    sql::run("UPDATE refresh_tokens SET revoked_at = ? WHERE session_id = ? AND revoked_at IS NULL",
             {now, sessionId});
}

void endSessionsOf(qint64 userId) {
    const QString now = clock_text::now();
    sql::run("UPDATE sessions SET ended_at = ? WHERE user_id = ? AND ended_at IS NULL", {now, userId});
    // Matching on user_id also catches refresh tokens that carry no session.
    sql::run("UPDATE refresh_tokens SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL",
             {now, userId});
}

QString randomToken() {
    QByteArray bytes(32, Qt::Uninitialized);
    randombytes_buf(bytes.data(), bytes.size());
    return QString::fromLatin1(bytes.toBase64(b64));
}

QString digest(const QString& token) {
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool sameText(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return x.size() == y.size() && sodium_memcmp(x.constData(), y.constData(), x.size()) == 0;
}

QJsonObject issueSet(qint64 userId, const QString& email, qint64 sessionId) {
    const QString now = clock_text::now();
    // A null session_id read with toInteger() arrives as 0 and so opens a new session. The id must
    // be settled before the refresh row and the access token, which both carry it.
    if (sessionId <= 0)
        sessionId = sql::insert("INSERT INTO sessions (user_id, created_at) VALUES (?, ?)", {userId, now});
    const QString refresh = randomToken();
    const int days = ServerConfig::current().refreshTokenDays;
    // days is widened before multiplying: 30 days give 2592000 seconds, but from 24856 days the
    // product would overflow a 32-bit int.
    sql::run("INSERT INTO refresh_tokens (user_id, session_id, token_hash, expires_at, created_at) VALUES "
             "(?, ?, ?, ?, ?)",
             {userId, sessionId, digest(refresh), clock_text::inSeconds(qint64(days) * 86400), now});
    return QJsonObject{{"access_token", issueAccess(userId, email, sessionId)},
                       {"refresh_token", refresh},
                       {"token_type", "Bearer"},
                       {"expires_in", ServerConfig::current().accessTokenSeconds}};
}

} // namespace tokens
