#include "Authorisation.h"

#include "Permissions.h"
#include "Tokens.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace authorisation {
namespace {
qint64 portfolioIdOf(const Request& request) {
    QString text = request.params.value("pid");
    if (text.isEmpty()) text = request.queryValue("portfolio_id");
    if (text.isEmpty()) {
        const QJsonValue v = request.body.value("portfolio_id");
        text = v.isDouble() ? QString::number(v.toInteger()) : v.toString();
    }
    if (text.isEmpty())
        throw validationError({{"portfolio_id", QJsonArray{"The portfolio_id field is required."}}});
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok || id <= 0) throw HttpError{404, "Portfolio not found", {}};
    return id;
}

struct MemberRow {
    QString role;
    bool isOwner = false;
    bool hasAssignedRole = false;
};

std::optional<MemberRow> member(qint64 portfolioId, qint64 userId) {
    std::optional<MemberRow> found;
    sql::eachRow("SELECT m.role, m.role_id, p.owner_id FROM portfolio_members m JOIN portfolios "
                 "p ON p.id = m.portfolio_id "
                 "WHERE m.portfolio_id = ? AND m.user_id = ?",
                 {portfolioId, userId}, [&](const sql::Row& row, const sql::RowShape&) {
                     const QString role = row.value(0).toString();
                     const bool owner = row.value(2).toLongLong() == userId || role == "owner";
                     found = MemberRow{role, owner, !row.value(1).isNull()};
                 });
    return found;
}

// What decides a member's keys: their own grants, their assigned role's and the
// portfolio's defaults, each a key -> allowed map. One key, or all when empty.
struct Grants {
    QHash<QString, bool> own, byRole, byDefault;
};

Grants grants(qint64 pid, qint64 uid, const QString& wanted) {
    const QString key = wanted.isEmpty() ? QStringLiteral("") : wanted; // bound as text, never NULL
    const QString oneKey = " AND (CAST(? AS TEXT) = '' OR permission_key = ?)";
    const auto rows = sql::all(
        "SELECT 0 AS source, permission_key, allowed FROM member_permissions WHERE portfolio_id = ? AND "
        "user_id = ?" +
            oneKey +
            " UNION ALL SELECT 1, rp.permission_key, rp.allowed FROM portfolio_members pm JOIN "
            "role_permissions rp"
            " ON rp.role_id = pm.role_id WHERE pm.portfolio_id = ? AND pm.user_id = ?" +
            QString(oneKey).replace("permission_key", "rp.permission_key") +
            " UNION ALL SELECT 2, permission_key, allowed FROM portfolio_permissions WHERE portfolio_id = ?" +
            oneKey,
        {pid, uid, key, key, pid, uid, key, key, pid, key, key});
    Grants g;
    for (const QJsonValue& v : rows) {
        const QJsonObject r = v.toObject();
        const qint64 source = r.value("source").toInteger();
        auto& map = source == 0 ? g.own : source == 1 ? g.byRole : g.byDefault;
        map.insert(r.value("permission_key").toString(), r.value("allowed").toInteger() != 0);
    }
    return g;
}

bool decide(const MemberRow& m, const Grants& g, const QString& key) {
    if (m.isOwner) return true;
    if (rankNeeded(key) > rank(m.role)) return false;
    if (g.own.contains(key)) return g.own.value(key);
    if (g.byRole.contains(key)) return g.byRole.value(key);
    if (g.byDefault.contains(key)) return g.byDefault.value(key);
    // Without a role of their own a member holds what their member role holds.
    return !m.hasAssignedRole && rankHolding(key) <= rank(m.role);
}
} // namespace

QStringList catalogue() {
    return permissions::names();
}

int rank(const QString& memberRole) {
    const QString r = memberRole.toLower();
    if (r == "owner") return 3;
    if (r == "admin" || r == "administrator") return 2;
    if (r == "editor") return 1;
    if (r == "viewer") return 0;
    return -1;
}

QString roleOfRank(int r) {
    static const QStringList names = {"viewer", "editor", "admin", "owner"};
    return r >= 0 && r < names.size() ? names[r] : QString();
}

int rankNeeded(const QString& permission) {
    const permissions::Key* key = permissions::find(permission);
    return key ? int(key->ceiling()) : 3; // a key nobody declared is the owner's alone
}

int rankHolding(const QString& permission) {
    const permissions::Key* key = permissions::find(permission);
    return key ? int(key->rank) : 3;
}

int rankNeeded(const QStringList& permissions) {
    int needed = 0;
    for (const QString& key : permissions)
        needed = std::max(needed, rankNeeded(key));
    return std::min(needed, 2); // what only the owner may do is simply never held by a role's members
}

void authenticate(Request& request) {
    const QString header = request.authorization.trimmed();
    if (header.isEmpty()) throw HttpError{401, "Authentication required", {}};
    const qsizetype space = header.indexOf(' ');
    if (space < 0 || header.left(space).compare("Bearer", Qt::CaseInsensitive) != 0)
        throw HttpError{401, "Authentication required", {}};
    const auto claims = tokens::verifyAccess(header.mid(space + 1).trimmed());
    if (!claims) throw HttpError{401, "Token is invalid or has expired", {}};
    request.caller = Caller{claims->userId, claims->email, claims->globalRole};
}

bool holds(qint64 portfolioId, qint64 userId, const QString& permission) {
    const auto m = member(portfolioId, userId);
    if (!m) return false;
    if (m->isOwner) return true;
    return decide(*m, grants(portfolioId, userId, permission), permission);
}

QStringList effective(qint64 portfolioId, qint64 userId) {
    const auto m = member(portfolioId, userId);
    if (!m) return {};
    const Grants g = m->isOwner ? Grants{} : grants(portfolioId, userId, QString());
    QStringList keys;
    for (const QString& key : permissions::names())
        if (decide(*m, g, key)) keys.append(key);
    return keys;
}

void authorise(Request& request, const QString& permission) {
    const qint64 portfolioId = portfolioIdOf(request);
    const auto m = member(portfolioId, request.caller.id);
    if (!m) throw HttpError{404, "Portfolio not found", {}};
    request.membership = Membership{portfolioId, m->isOwner ? "owner" : m->role, m->isOwner};
    if (m->isOwner || decide(*m, grants(portfolioId, request.caller.id, permission), permission)) return;
    throw HttpError{403, "Insufficient permissions", {{"required_permissions", QJsonArray{permission}}}};
}

} // namespace authorisation
