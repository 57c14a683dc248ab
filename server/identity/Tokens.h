#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Access tokens: three base64url parts joined by "."; the middle part is JSON
// with sub, email, sid (the session) and exp; the last is an HMAC-SHA256 over the first two.
// Refresh and reset tokens: random, handed out once, stored only as a hash.
// A session starts at sign-in and lasts through renewals; once it ends, its access
// tokens are refused at once, however long they had left.
namespace tokens {
struct AccessClaims {
    qint64 userId = 0;
    QString email; // the account's, as it is now
    QString globalRole;
    qint64 sessionId = 0;
    qint64 expiresAt = 0;
};
QString issueAccess(qint64 userId, const QString& email, qint64 sessionId);
// None when forged, malformed, expired, or its session has ended or its account is gone.
std::optional<AccessClaims> verifyAccess(const QString& token);
// The claims of an "Authorization: Bearer …" header, checked as verifyAccess does.
std::optional<AccessClaims> fromHeader(const QString& authorization);
void endSession(qint64 sessionId);                 // and its refresh tokens
void endSessionsOf(qint64 userId);                 // every session and refresh token of the user
QString randomToken();                             // 32 random bytes, base64url
QString digest(const QString& token);              // SHA-256, hex
bool sameText(const QString& a, const QString& b); // constant-time

// A full token set as sign-in answers carry it, with a new stored refresh token, in the
// given session or (0) a new one.
QJsonObject issueSet(qint64 userId, const QString& email, qint64 sessionId = 0);
} // namespace tokens
