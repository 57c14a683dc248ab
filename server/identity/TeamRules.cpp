/*
 * Decides whether one portfolio member may act on another, throwing an HttpError when not and
 * returning quietly otherwise. otherMember is the gate for a team action: it loads the target
 * through member, turns down the caller and the owner, then lets mustNotOutrank compare ranks.
 * mustHold and mustNotOutrank test a list of permissions and a rank against the caller, and let
 * the portfolio's owner through first. Nothing is stored here; roles come from the database and
 * the request's membership.
 */
#include "TeamRules.h"

#include "Authorisation.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace team_rules {

Member member(qint64 portfolioId, qint64 userId) {
    const auto row = sql::one("SELECT m.role, m.role_id, p.owner_id FROM portfolio_members m JOIN portfolios "
                              "p ON p.id = m.portfolio_id "
                              "WHERE m.portfolio_id = ? AND m.user_id = ?",
                              {portfolioId, userId});
    if (!row) throw HttpError{404, "User not found in this portfolio", {}};
    // Ownership is decided by portfolios.owner_id, which overrides whatever the role column says.
    const bool owner = row->value("owner_id").toInteger() == userId;
    return Member{userId, owner ? QStringLiteral("owner") : row->value("role").toString(),
                  row->value("role_id").isNull() ? QVariant() : QVariant(row->value("role_id").toInteger())};
}

Member otherMember(const Request& request, qint64 userId) {
    const Member m = member(request.membership.portfolioId, userId);
    if (userId == request.caller.id)
        throw HttpError{422, "You cannot change your own role or permissions", {}};
    if (m.role == "owner") throw HttpError{422, "The owner's role and permissions cannot be changed", {}};
    mustNotOutrank(request, authorisation::rank(m.role));
    return m;
}

void mustHold(const Request& request, const QStringList& keys) {
    if (request.membership.isOwner) return;
    const QStringList held = authorisation::effective(request.membership.portfolioId, request.caller.id);
    for (const QString& key : keys)
        if (!held.contains(key))
            throw HttpError{403,
                            "You cannot grant or take a permission you do not hold",
                            {{"required_permissions", QJsonArray{key}}}};
}

void mustNotOutrank(const Request& request, int rank) {
    if (request.membership.isOwner) return;
    // Equal ranks pass: a caller of rank 2 may touch 2, not 3.
    if (rank > authorisation::rank(request.membership.role))
        throw HttpError{403, "You cannot give or change a role above your own", {}};
}

} // namespace team_rules
