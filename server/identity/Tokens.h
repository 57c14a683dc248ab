#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Access tokens: three base64url parts joined by "."; the middle part is JSON
// with sub, email and exp; the last is an HMAC-SHA256 over the first two.
// Refresh and reset tokens: random, handed out once, stored only as a hash.
namespace tokens {
struct AccessClaims {
    qint64 userId = 0;
    QString email;
    qint64 expiresAt = 0;
};
QString issueAccess(qint64 userId, const QString& email);
std::optional<AccessClaims> verifyAccess(const QString& token); // none when forged, malformed or expired
QString randomToken();                                          // 32 random bytes, base64url
QString digest(const QString& token);                           // SHA-256, hex
bool sameText(const QString& a, const QString& b);             // constant-time

// A full token set as sign-in answers carry it, with a new stored refresh token.
QJsonObject issueSet(qint64 userId, const QString& email);
} // namespace tokens
