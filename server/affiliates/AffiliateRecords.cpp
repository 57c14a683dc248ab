#include "AffiliateRecords.h"

#include "core/Clock.h"
#include "core/Sealing.h"
#include "core/ServerConfig.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace affiliate_records {
namespace {
constexpr int kCodeLength = 8;
const QStringList kOpen = {"pending", "approved"};

QString newCode() {
    static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
    QString code;
    for (int i = 0; i < kCodeLength; ++i)
        code += alphabet.at(int(QRandomGenerator::system()->bounded(alphabet.size())));
    return code;
}

// Where a shared code leads: the program's sign-up screen with the code, when the operator set
// the program's public address; else nothing, and the program builds the address itself.
QString publicUrl(const QString& code) {
    const ServerConfig& config = ServerConfig::current();
    if (!config.publicLinkSet) return {};
    QUrl url(config.publicLinkBase.trimmed());
    url.setPath(url.path().endsWith('/') ? url.path() + "signup" : url.path() + "/signup");
    QUrlQuery q(url);
    q.addQueryItem("aff", code);
    url.setQuery(q);
    return url.toString();
}

QJsonObject linkJson(const QJsonObject& row) {
    const QString code = row.value("code").toString();
    QJsonObject out{{"id", row.value("id")},
                    {"code", code},
                    {"destination_url", row.value("destination_url").toString()},
                    {"clicks", row.value("clicks").toInteger()},
                    {"conversions", row.value("conversions").toInteger()},
                    {"active", row.value("active").toInteger() != 0},
                    {"created_at", row.value("created_at")}};
    if (const QString url = publicUrl(code); !url.isEmpty()) out.insert("public_url", url);
    return out;
}

const QString kLinkSelect = QStringLiteral(
    "SELECT l.*, (SELECT COUNT(*) FROM affiliate_clicks c WHERE c.link_id = l.id) AS clicks, (SELECT "
    "COUNT(*) "
    "FROM affiliate_conversions v WHERE v.link_id = l.id) AS conversions FROM affiliate_links l ");

qint64 earned(qint64 userId) {
    return sql::scalar(
               "SELECT COALESCE(SUM(amount_cents), 0) FROM affiliate_earnings WHERE user_id = ? AND status "
               "= 'confirmed'",
               {userId})
        .toLongLong();
}

// What payouts hold: the open and the paid ones; a rejected request gives its amount back.
qint64 paidOrHeld(qint64 userId) {
    return sql::scalar(
               "SELECT COALESCE(SUM(amount_cents), 0) FROM affiliate_payouts WHERE user_id = ? AND status "
               "IN ('pending', 'approved', 'paid')",
               {userId})
        .toLongLong();
}

QJsonObject payoutJson(const QJsonObject& row) {
    return {{"id", row.value("id")},
            {"amount_cents", row.value("amount_cents").toInteger()},
            {"currency", row.value("currency")},
            {"method", row.value("method")},
            {"destination", sealing::unseal(row.value("destination_sealed").toString())},
            {"status", row.value("status")},
            {"requested_at", row.value("requested_at")},
            {"created_at", row.value("requested_at")},
            {"processed_at", row.value("processed_at")}};
}

void logEvent(qint64 payoutId, const QString& status, const QString& note, qint64 actorId,
              const QString& at) {
    sql::run(
        "INSERT INTO affiliate_payout_events (payout_id, status, note, actor_id, at) VALUES (?, ?, ?, ?, ?)",
        {payoutId, status, note, actorId > 0 ? QVariant(actorId) : QVariant(), at});
}
} // namespace

QJsonObject createLink(qint64 userId) {
    for (int attempt = 0;; ++attempt) {
        try {
            const qint64 id = sql::insert(
                "INSERT INTO affiliate_links (user_id, code, destination_url, active, created_at) VALUES "
                "(?, ?, '', 1, ?)",
                {userId, newCode(), clock_text::now()});
            return linkJson(*sql::one(kLinkSelect + "WHERE l.id = ?", {id}));
        } catch (const DatabaseError& e) {
            if (e.kind != DatabaseError::Duplicate || attempt >= 4) throw; // a code already taken: draw again
        }
    }
}

QJsonArray links(qint64 userId) {
    QJsonArray out;
    for (const QJsonValue& row :
         sql::all(kLinkSelect + "WHERE l.user_id = ? ORDER BY l.created_at DESC, l.id DESC", {userId}))
        out.append(linkJson(row.toObject()));
    return out;
}

bool logClick(const QString& code, const QString& visitorAddress) {
    const auto link = sql::one("SELECT id FROM affiliate_links WHERE code = ? AND active = 1", {code});
    if (!link) return false;
    const QByteArray visitor = QMessageAuthenticationCode::hash(
        visitorAddress.toUtf8(), ServerConfig::current().secretKey, QCryptographicHash::Sha256);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    sql::run(
        "INSERT INTO affiliate_clicks (link_id, visitor, day, created_at) VALUES (?, ?, ?, ?) ON CONFLICT DO "
        "NOTHING",
        {link->value("id").toInteger(), QString::fromLatin1(visitor.toHex()),
         now.date().toString(Qt::ISODate), clock_text::at(now)});
    return true;
}

void takeUpConversions(qint64 userId) {
    const ServerConfig& config = ServerConfig::current();
    // A user's own second account is no referral.
    sql::run("INSERT INTO affiliate_conversions (link_id, referred_user_id, created_at) SELECT l.id, u.id, "
             "u.created_at FROM users u JOIN affiliate_links l ON l.code = u.affiliate_code WHERE l.user_id "
             "= ? AND "
             "u.id <> l.user_id ON CONFLICT DO NOTHING",
             {userId});
    sql::run(
        "INSERT INTO affiliate_earnings (user_id, conversion_id, type, amount_cents, currency, status, "
        "created_at) SELECT l.user_id, v.id, 'signup', ?, ?, 'confirmed', v.created_at FROM "
        "affiliate_conversions v JOIN affiliate_links l ON l.id = v.link_id WHERE l.user_id = ? AND ? > 0 ON "
        "CONFLICT DO NOTHING",
        {config.affiliateRewardCents, config.affiliateCurrency, userId, config.affiliateRewardCents});
}

QJsonObject stats(qint64 userId) {
    const auto row = sql::one(
        "SELECT (SELECT COUNT(*) FROM affiliate_clicks c JOIN affiliate_links l ON l.id = c.link_id WHERE "
        "l.user_id = ?) AS clicks, (SELECT COUNT(*) FROM affiliate_conversions v JOIN affiliate_links l ON "
        "l.id = "
        "v.link_id WHERE l.user_id = ?) AS conversions, (SELECT COUNT(*) FROM affiliate_links WHERE user_id "
        "= ?) "
        "AS links",
        {userId, userId, userId});
    QJsonObject out = balance(userId);
    out.insert("clicks", row->value("clicks").toInteger());
    out.insert("conversions", row->value("conversions").toInteger());
    out.insert("links", row->value("links").toInteger());
    return out;
}

QJsonObject balance(qint64 userId) {
    const ServerConfig& config = ServerConfig::current();
    return {{"balance_cents", earned(userId) - paidOrHeld(userId)},
            {"earned_cents", earned(userId)},
            {"commission_percent", config.affiliateCommissionPercent},
            {"reward_cents", config.affiliateRewardCents},
            {"currency", config.affiliateCurrency}};
}

QJsonObject earnings(qint64 userId, int limit, int offset) {
    QJsonArray rows;
    for (const QJsonValue& v : sql::all("SELECT e.id, e.created_at, e.type, e.amount_cents, e.currency, "
                                        "e.status, u.first_name || ' ' || "
                                        "u.last_name AS user_name, u.email AS user_email, l.code AS "
                                        "link_code FROM affiliate_earnings e LEFT "
                                        "JOIN affiliate_conversions v ON v.id = e.conversion_id LEFT JOIN "
                                        "users u ON u.id = v.referred_user_id "
                                        "LEFT JOIN affiliate_links l ON l.id = v.link_id WHERE e.user_id = ? "
                                        "ORDER BY e.created_at DESC, e.id "
                                        "DESC LIMIT ? OFFSET ?",
                                        {userId, limit, offset})) {
        QJsonObject row = v.toObject();
        row.insert("user_name", row.value("user_name").toString().trimmed());
        rows.append(row);
    }
    const auto total = sql::one("SELECT COUNT(*) AS n, COALESCE(SUM(amount_cents), 0) AS cents FROM "
                                "affiliate_earnings WHERE user_id = ?",
                                {userId});
    return {{"earnings", rows},
            {"total_cents", total->value("cents").toInteger()},
            {"total", total->value("n").toInteger()},
            {"limit", limit},
            {"offset", offset}};
}

QJsonArray payouts(qint64 userId) {
    QJsonArray out;
    for (const QJsonValue& row :
         sql::all("SELECT * FROM affiliate_payouts WHERE user_id = ? ORDER BY requested_at DESC, id DESC",
                  {userId}))
        out.append(payoutJson(row.toObject()));
    return out;
}

QJsonObject requestPayout(qint64 userId, qint64 amountCents, const QString& method,
                          const QString& destination) {
    const QString now = clock_text::now();
    sql::Transaction tx;
    // Taken first so that two requests at once are weighed one after the other.
    sql::run("UPDATE users SET updated_at = updated_at WHERE id = ?", {userId});
    if (sql::one("SELECT id FROM affiliate_payouts WHERE user_id = ? AND status IN ('pending', 'approved')",
                 {userId}))
        throw HttpError{409, "A payout request is already open. Wait until it is processed.", {}};
    const qint64 available = earned(userId) - paidOrHeld(userId);
    if (amountCents > available)
        throw validationError(
            {{"amount_cents",
              QJsonArray{
                  QStringLiteral("The most you can request is %1 cents.").arg(qMax<qint64>(0, available))}}},
            "The amount is more than your balance.");
    qint64 id = 0;
    try {
        id = sql::insert(
            "INSERT INTO affiliate_payouts (user_id, amount_cents, currency, method, destination_sealed, "
            "status, requested_at) VALUES (?, ?, ?, ?, ?, 'pending', ?)",
            {userId, amountCents, ServerConfig::current().affiliateCurrency, method,
             destination.isEmpty() ? QString() : sealing::seal(destination), now});
    } catch (const DatabaseError& e) {
        if (e.kind == DatabaseError::Duplicate)
            throw HttpError{409, "A payout request is already open. Wait until it is processed.", {}};
        throw;
    }
    logEvent(id, "pending", "Requested", userId, now);
    tx.commit();
    return payoutJson(*sql::one("SELECT * FROM affiliate_payouts WHERE id = ?", {id}));
}

QJsonObject decidePayout(qint64 payoutId, const QString& status, const QString& note, qint64 actorId) {
    const QString now = clock_text::now();
    sql::Transaction tx;
    sql::run("UPDATE affiliate_payouts SET status = status WHERE id = ?", {payoutId});
    const auto row = sql::one("SELECT * FROM affiliate_payouts WHERE id = ?", {payoutId});
    if (!row) throw HttpError{404, "Payout not found", {}};
    const QString current = row->value("status").toString();
    const bool allowed =
        (current == "pending" && (status == "approved" || status == "rejected" || status == "paid")) ||
        (current == "approved" && (status == "paid" || status == "rejected"));
    if (!allowed)
        throw validationError(
            {{"status", QJsonArray{QStringLiteral("A %1 payout cannot become %2.").arg(current, status)}}});
    sql::run(
        "UPDATE affiliate_payouts SET status = ?, processed_at = ? WHERE id = ?",
        {status, status == "approved" ? row->value("processed_at").toVariant() : QVariant(now), payoutId});
    logEvent(payoutId, status, note, actorId, now);
    tx.commit();
    return payoutJson(*sql::one("SELECT * FROM affiliate_payouts WHERE id = ?", {payoutId}));
}

QJsonArray payoutEvents(qint64 payoutId) {
    return sql::all("SELECT status, note, at FROM affiliate_payout_events WHERE payout_id = ? ORDER BY id",
                    {payoutId});
}
} // namespace affiliate_records
