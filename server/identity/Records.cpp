#include "Records.h"

#include "Tokens.h"
#include "billing/InvoiceFigures.h"
#include "billing/TaxRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"
#include "storage/RowCounts.h"

namespace records {
namespace {
const char* kPortfolioColumns =
    "p.id, p.owner_id, p.name, p.trading_name, p.description, p.company_type, p.industry, "
    "p.registration_number, "
    "p.tax_number, p.vat_number, p.registration_date, p.phone_number, p.email, p.website_url, "
    "p.address_street, "
    "p.address_city, "
    "p.address_province, p.address_postal_code, p.address_country, p.currency, p.timezone, p.color_primary, "
    "p.color_secondary, p.color_tertiary, p.status, p.notes, p.logo_url, p.logo_version, p.created_at, "
    "p.updated_at, "
    "m.role";

qint64 clientCount(qint64 portfolioId) {
    return row_counts::of("clients", portfolioId);
}

QJsonObject withMemberFields(QJsonObject p) {
    p.insert("user_role", p.value("role"));
    p.insert("is_active", p.value("status").toString() == "active");
    return p;
}
} // namespace

QJsonObject user(qint64 userId) {
    const auto row =
        sql::one("SELECT id, email, first_name, last_name, phone, global_role, profile_image, created_at "
                 "FROM users WHERE id = ?",
                 {userId});
    if (!row) throw HttpError{404, "User not found", {}};
    QJsonObject u = *row;
    u.insert("name", (u.value("first_name").toString() + ' ' + u.value("last_name").toString()).trimmed());
    u.insert("role", u.value("global_role"));
    u.insert("avatar_url", u.value("profile_image"));
    return u;
}

QJsonObject portfolio(qint64 portfolioId, qint64 userId) {
    const auto row = sql::one(
        QStringLiteral("SELECT %1 FROM portfolios p JOIN portfolio_members m ON m.portfolio_id = p.id "
                       "WHERE p.id = ? AND m.user_id = ?")
            .arg(kPortfolioColumns),
        {portfolioId, userId});
    if (!row) throw HttpError{404, "Portfolio not found", {}};
    return withMemberFields(*row);
}

QJsonObject portfolioDetail(qint64 portfolioId, qint64 userId) {
    QJsonObject p = portfolio(portfolioId, userId);
    // Figures from the business records.
    QJsonObject stats = invoice_figures::portfolioStats(portfolioId);
    stats.insert("client_count", clientCount(portfolioId));
    p.insert("stats", stats);
    p.insert("recent_activity", invoice_figures::recentActivity(portfolioId));
    return p;
}

QJsonArray portfoliosOf(qint64 userId) {
    // Two statements however many portfolios: the portfolios with their figures, then their members.
    const QJsonArray rows = sql::all(
        QStringLiteral("SELECT %1, %2 AS client_count, %3 FROM portfolios p JOIN portfolio_members m ON "
                       "m.portfolio_id = p.id WHERE m.user_id = ? ORDER BY p.id")
            .arg(kPortfolioColumns, row_counts::expression("clients", "p.id"),
                 invoice_figures::portfolioListColumns("p.id")),
        {userId});
    QHash<qint64, QJsonArray> usersOf;
    for (const QJsonValue& v :
         sql::all("SELECT m.portfolio_id, u.id, u.first_name, u.last_name, u.email, m.role FROM "
                  "portfolio_members m "
                  "JOIN users u ON u.id = m.user_id WHERE m.portfolio_id IN (SELECT portfolio_id FROM "
                  "portfolio_members WHERE user_id = ?) ORDER BY m.portfolio_id, u.id",
                  {userId})) {
        QJsonObject u = v.toObject();
        const qint64 pid = u.take("portfolio_id").toInteger();
        usersOf[pid].append(u);
    }
    QJsonArray list;
    for (const QJsonValue& v : rows) {
        QJsonObject p = withMemberFields(v.toObject());
        p.insert("users", usersOf.value(p.value("id").toInteger()));
        p.insert("total_revenue", invoice_figures::revenue(p));
        p.remove("revenue_cents");
        list.append(p);
    }
    return list;
}

qint64 currentPortfolioOf(qint64 userId) {
    // The one last made current while the user is still a member of it, else the first they own.
    const QVariant id = sql::scalar(
        "SELECT p.id FROM portfolios p JOIN portfolio_members m ON m.portfolio_id = p.id "
        "WHERE m.user_id = ? ORDER BY CASE WHEN p.id = (SELECT current_portfolio_id FROM users WHERE id = ?) "
        "THEN 0 WHEN p.owner_id = ? THEN 1 ELSE 2 END, p.id LIMIT 1",
        {userId, userId, userId});
    return id.isValid() ? id.toLongLong() : 0;
}

void makeCurrent(qint64 userId, qint64 portfolioId) {
    sql::run("UPDATE users SET current_portfolio_id = ? WHERE id = ?", {portfolioId, userId});
}

QJsonObject signInPayload(qint64 userId) {
    const QJsonObject u = user(userId);
    const qint64 pid = currentPortfolioOf(userId);
    QJsonArray available;
    for (const QJsonValue& v : portfoliosOf(userId)) {
        QJsonObject p = v.toObject();
        p.insert("is_default", p.value("id").toInteger() == pid ? 1 : 0);
        available.append(p);
    }
    QJsonObject current = pid ? portfolio(pid, userId) : QJsonObject{};
    if (pid) current.insert("is_default", 1);
    return QJsonObject{{"user", u},
                       {"portfolio", current},
                       {"tokens", tokens::issueSet(userId, u.value("email").toString())},
                       {"available_portfolios", available}};
}

namespace {
QVariant bindable(const QJsonValue& v) {
    return v.isNull() || v.isUndefined() ? QVariant() : QVariant(v.toString());
}
} // namespace

qint64 createPortfolio(qint64 ownerId, const QJsonObject& fields, const QString& logoPath) {
    const QString now = clock_text::now();
    QStringList columns{"owner_id", "created_at", "updated_at"};
    QVariantList values{ownerId, now, now};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        columns << it.key(); // column names come from the fixed list, never from the request
        values << bindable(it.value());
    }
    if (!logoPath.isEmpty()) {
        columns << "logo_url"
                << "logo_version";
        values << logoPath << now;
    }
    sql::Transaction tx;
    const qint64 pid = sql::insert(QStringLiteral("INSERT INTO portfolios (%1) VALUES (%2)")
                                       .arg(columns.join(", "), QStringList(columns.size(), "?").join(", ")),
                                   values);
    sql::run(
        "INSERT INTO portfolio_members (portfolio_id, user_id, role, created_at) VALUES (?, ?, 'owner', ?)",
        {pid, ownerId, now});
    tax_records::addStandardVat(pid);
    makeCurrent(ownerId, pid); // a new portfolio is where its maker works next
    tx.commit();
    return pid;
}

void updatePortfolio(qint64 pid, const QJsonObject& fields, const std::optional<QString>& logo) {
    const QString now = clock_text::now();
    QStringList sets{"updated_at = ?"};
    QVariantList values{now};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        sets << it.key() + " = ?"; // column names come from the fixed list, never from the request
        values << bindable(it.value());
    }
    if (logo) {
        sets << "logo_url = ?"
             << "logo_version = ?";
        values << (logo->isEmpty() ? QVariant() : QVariant(*logo)) << now;
    }
    values << pid;
    sql::run(QStringLiteral("UPDATE portfolios SET %1 WHERE id = ?").arg(sets.join(", ")), values);
}

QString logoOf(qint64 pid) {
    return sql::scalar("SELECT logo_url FROM portfolios WHERE id = ?", {pid}).toString();
}

void deletePortfolio(qint64 pid) {
    sql::Transaction tx; // everything that belongs to the portfolio goes with it
    sql::run("DELETE FROM portfolios WHERE id = ?", {pid});
    tx.commit();
}

} // namespace records
