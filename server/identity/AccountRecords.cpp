#include "AccountRecords.h"

#include "billing/TaxRecords.h"
#include "core/Clock.h"
#include "storage/Database.h"

namespace account_records {
namespace {
QVariant orNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}
} // namespace

qint64 create(const NewAccount& a) {
    const QString now = clock_text::now();
    const qint64 userId =
        sql::insert("INSERT INTO users (email, password_hash, first_name, last_name, phone, profile_image, "
                    "affiliate_code, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {a.email, a.passwordHash, a.firstName, a.lastName, orNull(a.phone), orNull(a.picture),
                     orNull(a.affiliate.left(32)), now, now});
    const QString business = a.firstName + "'s Business";
    const qint64 portfolioId =
        sql::insert("INSERT INTO portfolios (owner_id, name, trading_name, email, phone_number, "
                    "registration_date, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {userId, business, business, a.email, a.phone, now.left(10), now, now});
    sql::run(
        "INSERT INTO portfolio_members (portfolio_id, user_id, role, created_at) VALUES (?, ?, 'owner', ?)",
        {portfolioId, userId, now});
    tax_records::addStandardVat(portfolioId);
    return userId;
}

bool emailTaken(const QString& email) {
    return sql::scalar("SELECT COUNT(*) FROM users WHERE email = ?", {email}).toInt() > 0;
}

std::optional<QJsonObject> byEmail(const QString& email) {
    return sql::one("SELECT id, password_hash, first_name FROM users WHERE email = ?", {email});
}

QString emailOf(qint64 userId) {
    return sql::scalar("SELECT email FROM users WHERE id = ?", {userId}).toString();
}

void setPasswordHash(qint64 userId, const QString& hash) {
    sql::run("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?",
             {hash, clock_text::now(), userId});
}

std::optional<qint64> withIdentity(const QString& provider, const QString& subject) {
    const QVariant id = sql::scalar("SELECT user_id FROM user_identities WHERE provider = ? AND subject = ?",
                                    {provider, subject});
    if (!id.isValid() || id.isNull()) return std::nullopt;
    return id.toLongLong();
}

void linkIdentity(qint64 userId, const QString& provider, const QString& subject) {
    sql::run("INSERT INTO user_identities (user_id, provider, subject, created_at) VALUES (?, ?, ?, ?)",
             {userId, provider, subject, clock_text::now()});
}

void takePicture(qint64 userId, const QString& picture) {
    sql::run("UPDATE users SET profile_image = ? WHERE id = ? AND profile_image IS NULL", {picture, userId});
}

std::optional<QJsonObject> refreshToken(const QString& digest) {
    return sql::one(
        "SELECT id, user_id, session_id, expires_at, revoked_at FROM refresh_tokens WHERE token_hash = ?",
        {digest});
}

bool spendRefreshToken(qint64 tokenId) {
    return sql::run("UPDATE refresh_tokens SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL",
                    {clock_text::now(), tokenId})
               .numRowsAffected() == 1;
}

std::optional<qint64> sessionOfRefreshToken(const QString& digest, qint64 userId) {
    const QVariant session = sql::scalar(
        "SELECT session_id FROM refresh_tokens WHERE token_hash = ? AND user_id = ?", {digest, userId});
    if (!session.isValid() || session.isNull()) return std::nullopt;
    return session.toLongLong();
}

void addResetLink(qint64 userId, const QString& digest, const QString& expiresAt) {
    sql::run("INSERT INTO password_resets (user_id, token_hash, expires_at, created_at) VALUES (?, ?, ?, ?)",
             {userId, digest, expiresAt, clock_text::now()});
}

std::optional<QJsonObject> openResetLink(const QString& digest) {
    return sql::one(
        "SELECT id, user_id, expires_at FROM password_resets WHERE token_hash = ? AND used_at IS NULL",
        {digest});
}

bool useResetLink(qint64 linkId) {
    return sql::run("UPDATE password_resets SET used_at = ? WHERE id = ? AND used_at IS NULL",
                    {clock_text::now(), linkId})
               .numRowsAffected() == 1;
}

void closeResetLinksOf(qint64 userId) {
    sql::run("UPDATE password_resets SET used_at = ? WHERE user_id = ? AND used_at IS NULL",
             {clock_text::now(), userId});
}
} // namespace account_records
