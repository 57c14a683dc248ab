// Portfolios the caller belongs to, and what the caller may do in one.
#include "Authorisation.h"
#include "Records.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

Reply listPortfolios(Request& req) {
    // The list stands in data and at the top level, where the sign-in looks for it.
    const QJsonArray list = records::portfoliosOf(req.caller.id);
    Reply reply = envelope::ok(QJsonObject{{"portfolios", list}});
    reply.body.insert("portfolios", list);
    return reply;
}

Reply permissionDefinitions(Request&) {
    QJsonArray items;
    for (const QString& key : authorisation::catalogue()) {
        const qsizetype dot = key.indexOf('.');
        items.append(QJsonObject{{"key", key}, {"controller", key.left(dot)}, {"method", key.mid(dot + 1)}, {"description", ""}});
    }
    return envelope::ok(QJsonObject{{"items", items}, {"definitions", items}});
}

Reply effectivePermissions(Request& req) {
    qint64 userId = req.caller.id;
    const QString asked = req.queryValue("user_id");
    if (!asked.isEmpty()) {
        bool ok = false;
        userId = asked.toLongLong(&ok);
        if (!ok || !sql::scalar("SELECT 1 FROM portfolio_members WHERE portfolio_id = ? AND user_id = ?",
                                {req.membership.portfolioId, userId})
                        .isValid())
            throw HttpError{404, "User not found in this portfolio", {}};
    }
    return envelope::ok(
        QJsonObject{{"permissions", QJsonArray::fromStringList(authorisation::effective(req.membership.portfolioId, userId))}});
}

} // namespace

void registerPortfolioRoutes(Router& router) {
    router.add("GET", "/portfolios", Access::signedIn(), listPortfolios);
    router.add("GET", "/portfolios/:pid/permissions/definitions", Access::portfolio("portfoliocontroller.getpermissions"),
               permissionDefinitions);
    router.add("GET", "/portfolios/:pid/permissions/effective", Access::portfolio("portfoliocontroller.getpermissions"),
               effectivePermissions);
}
