#pragma once
#include <QJsonObject>
#include <QString>
#include <optional>

// Accounts as stored: users, their sign-in identities, refresh tokens and password reset links.
// Tokens and links are kept as digests only. Writes run in the caller's transaction.
namespace account_records {
struct NewAccount {
    QString email;        // in lower case
    QString passwordHash; // "" for an account that signs in with Google only
    QString firstName, lastName, phone, affiliate, picture;
};
// A user and their first portfolio ("<first name>'s Business", owned by them). DatabaseError
// Duplicate when the e-mail is taken (a registration running alongside got there first).
qint64 create(const NewAccount& account);
bool emailTaken(const QString& email);
// id, password_hash and first_name of the user with this e-mail.
std::optional<QJsonObject> byEmail(const QString& email);
QString emailOf(qint64 userId);
void setPasswordHash(qint64 userId, const QString& hash);

// The user a provider's subject ("google") is linked to, linking one, and taking the provider's
// picture for a user who has none.
std::optional<qint64> withIdentity(const QString& provider, const QString& subject);
void linkIdentity(qint64 userId, const QString& provider, const QString& subject);
void takePicture(qint64 userId, const QString& picture);

// The refresh token of this digest: id, user_id, session_id, expires_at, revoked_at.
std::optional<QJsonObject> refreshToken(const QString& digest);
// Marks the token spent; false when another renewal spent it first.
bool spendRefreshToken(qint64 tokenId);
// The session a user's refresh token belongs to, if any.
std::optional<qint64> sessionOfRefreshToken(const QString& digest, qint64 userId);

void addResetLink(qint64 userId, const QString& digest, const QString& expiresAt);
// The unused link of this digest: id, user_id, expires_at.
std::optional<QJsonObject> openResetLink(const QString& digest);
// Marks the link used; false when another use got there first.
bool useResetLink(qint64 linkId);
// Marks every unused link of the user used.
void closeResetLinksOf(qint64 userId);
} // namespace account_records
