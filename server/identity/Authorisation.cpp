#include "Authorisation.h"

#include "RoleTemplates.h"
#include "Tokens.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace authorisation {
namespace {
QStringList g_catalogue;

qint64 portfolioIdOf(const Request& request) {
    QString text = request.params.value("pid");
    if (text.isEmpty()) text = request.queryValue("portfolio_id");
    if (text.isEmpty()) {
        const QJsonValue v = request.body.value("portfolio_id");
        text = v.isDouble() ? QString::number(v.toInteger()) : v.toString();
    }
    if (text.isEmpty()) throw validationError({{"portfolio_id", QJsonArray{"The portfolio_id field is required."}}});
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok || id <= 0) throw HttpError{404, "Portfolio not found", {}};
    return id;
}

struct MemberRow {
    QString role;
    bool isOwner = false;
};

std::optional<MemberRow> member(qint64 portfolioId, qint64 userId) {
    const auto row = sql::one("SELECT m.role, p.owner_id FROM portfolio_members m JOIN portfolios p ON p.id = m.portfolio_id "
                              "WHERE m.portfolio_id = ? AND m.user_id = ?",
                              {portfolioId, userId});
    if (!row) return std::nullopt;
    return MemberRow{row->value("role").toString(), row->value("owner_id").toInteger() == userId};
}
} // namespace

void setCatalogue(const QStringList& keys) { g_catalogue = keys; }
const QStringList& catalogue() { return g_catalogue; }

void authenticate(Request& request) {
    const QString header = request.authorization.trimmed();
    if (header.isEmpty()) throw HttpError{401, "Authentication required", {}};
    const qsizetype space = header.indexOf(' ');
    if (space < 0 || header.left(space).compare("Bearer", Qt::CaseInsensitive) != 0)
        throw HttpError{401, "Authentication required", {}};
    const auto claims = tokens::verifyAccess(header.mid(space + 1).trimmed());
    if (!claims) throw HttpError{401, "Token is invalid or has expired", {}};
    const auto user = sql::one("SELECT id, email, global_role FROM users WHERE id = ?", {claims->userId});
    if (!user) throw HttpError{401, "Token is invalid or has expired", {}};
    request.caller = Caller{claims->userId, user->value("email").toString(), user->value("global_role").toString()};
}

bool holds(qint64 portfolioId, qint64 userId, const QString& permission) {
    const auto m = member(portfolioId, userId);
    if (!m) return false;
    if (m->isOwner || m->role == "owner") return true;
    const auto decided = sql::one(
        "SELECT (SELECT allowed FROM member_permissions WHERE portfolio_id = ? AND user_id = ? AND permission_key = ?) AS own,"
        " (SELECT rp.allowed FROM portfolio_members pm JOIN role_permissions rp ON rp.role_id = pm.role_id"
        "   WHERE pm.portfolio_id = ? AND pm.user_id = ? AND rp.permission_key = ?) AS by_role,"
        " (SELECT allowed FROM portfolio_permissions WHERE portfolio_id = ? AND permission_key = ?) AS by_default",
        {portfolioId, userId, permission, portfolioId, userId, permission, portfolioId, permission});
    for (const char* column : {"own", "by_role", "by_default"}) {
        const QJsonValue v = decided->value(column);
        if (!v.isNull()) return v.toInteger() != 0;
    }
    return role_templates::matchesAny(role_templates::baseline(m->role), permission);
}

QStringList effective(qint64 portfolioId, qint64 userId) {
    QStringList keys;
    for (const QString& key : g_catalogue)
        if (holds(portfolioId, userId, key)) keys.append(key);
    return keys;
}

void authorise(Request& request, const QString& permission) {
    const qint64 portfolioId = portfolioIdOf(request);
    const auto m = member(portfolioId, request.caller.id);
    if (!m) throw HttpError{404, "Portfolio not found", {}};
    request.membership = Membership{portfolioId, m->role, m->isOwner};
    if (m->isOwner || holds(portfolioId, request.caller.id, permission)) return;
    throw HttpError{403, "Insufficient permissions", {{"required_permissions", QJsonArray{permission}}}};
}

} // namespace authorisation
