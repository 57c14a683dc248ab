#pragma once
#include "http/Request.h"

#include <QStringList>

// The one check every signed or portfolio-scoped route passes first.
namespace authorisation {
// Fills request.caller from a valid access token, else 401.
void authenticate(Request& request);
// Fills request.membership for the portfolio the route works on (path ":pid",
// else portfolio_id in the query or body). A non-member gets 404; a member
// without the permission 403 naming it in errors.required_permissions.
void authorise(Request& request, const QString& permission);

// Every key the routes were registered with; set once at start.
void setCatalogue(const QStringList& keys);
const QStringList& catalogue();

// Whether a member holds a permission: a per-member grant decides first, then
// the member's assigned role, then the portfolio's default grants, then the
// baseline of the member's portfolio role. The owner holds every permission.
bool holds(qint64 portfolioId, qint64 userId, const QString& permission);
QStringList effective(qint64 portfolioId, qint64 userId);
} // namespace authorisation
