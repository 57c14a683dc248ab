#pragma once
#include "http/Request.h"

#include <QStringList>

// The one check every signed or portfolio-scoped route passes first, and the
// rules that decide what a member holds.
namespace authorisation {
// Fills request.caller from a valid access token, else 401.
void authenticate(Request& request);
// Fills request.membership for the portfolio the route works on (path ":pid",
// else portfolio_id in the query or body). A non-member gets 404; a member
// without the permission 403 naming it in errors.required_permissions.
void authorise(Request& request, const QString& permission);

// Every declared permission key, sorted (Permissions.h).
QStringList catalogue();

// Member roles rank viewer (0) < editor (1) < admin (2) < owner (3); anything
// else is -1. A member's role is the ceiling of what they can hold: each key
// is held from the rank its module declared for it (Permissions.h).
int rank(const QString& memberRole);
QString roleOfRank(int rank);
// The lowest member role that may hold a key (through a role or grant, where
// its module allows that below the rank that holds it), the owner's for a key
// nobody declared.
int rankNeeded(const QString& permission);
// The lowest member role that holds a key without a role or grant.
int rankHolding(const QString& permission);
// The lowest member role that may hold every key of a list, at most admin:
// a role's owner-only keys are never held by its members.
int rankNeeded(const QStringList& permissions);

// Whether a member holds a permission. The owner holds every permission. For
// anyone else a key above their member role is never held; below it, a
// per-member grant decides first, then the assigned role's grant, then the
// portfolio's default grant; then, with an assigned role, nothing else, and
// without one, every key the member role holds.
bool holds(qint64 portfolioId, qint64 userId, const QString& permission);
QStringList effective(qint64 portfolioId, qint64 userId);
} // namespace authorisation
