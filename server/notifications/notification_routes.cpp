// A member's own notifications: the list with filters and pages, the unread count, read marks
// and the member's choices of what arrives. The /users/:uid forms answer only for the caller.
#include "NotificationPreferences.h"
#include "core/Clock.h"
#include "http/Envelope.h"
#include "http/HttpError.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

// The member the route is about: the caller, or 404 for anyone else's.
qint64 member(const Request& req) {
    if (!req.params.contains("uid")) return req.caller.id;
    if (req.idParam("uid") != req.caller.id) throw HttpError{404, "Not found", {}};
    return req.caller.id;
}

qint64 unread(qint64 pid, qint64 uid) {
    return sql::scalar("SELECT COUNT(*) FROM notifications WHERE portfolio_id = ? AND user_id = ? AND "
                       "read_at IS NULL",
                       {pid, uid})
        .toLongLong();
}

Reply list(Request& req) {
    const qint64 pid = req.membership.portfolioId, uid = member(req);
    QueryReader q(req);
    const qint64 page = q.integer("page", 1, 1000000).value_or(1),
                 limit = q.integer("limit", 1, 100).value_or(20);
    const QString status = q.oneOf("status", {"read", "unread"});
    const QString type = q.text("type", 64), category = q.text("category", 64);
    const auto since = q.date("since");
    q.check();
    QString where = " WHERE portfolio_id = ? AND user_id = ?";
    QVariantList binds{pid, uid};
    if (status == "unread") where += " AND read_at IS NULL";
    if (status == "read") where += " AND read_at IS NOT NULL";
    if (!type.isEmpty()) {
        where += " AND kind = ?";
        binds << type;
    }
    if (!category.isEmpty()) {
        where += " AND entity_type = ?";
        binds << category;
    }
    if (since) {
        where += " AND created_at >= ?";
        binds << since->toString(Qt::ISODate);
    }
    const qint64 total = sql::scalar("SELECT COUNT(*) FROM notifications" + where, binds).toLongLong();
    QVariantList pageBinds = binds;
    pageBinds << limit << (page - 1) * limit;
    const QJsonArray rows =
        sql::all("SELECT id, kind, title, message, entity_type, entity_id, link, read_at, "
                 "created_at FROM notifications" +
                     where + " ORDER BY id DESC LIMIT ? OFFSET ?",
                 pageBinds);
    const qint64 pages = std::max<qint64>(1, (total + limit - 1) / limit);
    return envelope::ok(QJsonObject{
        {"notifications", rows},
        {"pagination",
         QJsonObject{
             {"page", page}, {"limit", limit}, {"total", total}, {"pages", pages}, {"total_pages", pages}}},
        {"unread_count", unread(pid, uid)}});
}

Reply count(Request& req) {
    return envelope::ok(QJsonObject{{"unread_count", unread(req.membership.portfolioId, member(req))}});
}

Reply markOne(Request& req) {
    const qint64 pid = req.membership.portfolioId, uid = member(req), id = req.idParam("id");
    if (!sql::one("SELECT id FROM notifications WHERE id = ? AND portfolio_id = ? AND user_id = ?",
                  {id, pid, uid}))
        throw HttpError{404, "Notification not found", {}};
    sql::run("UPDATE notifications SET read_at = ? WHERE id = ? AND read_at IS NULL",
             {clock_text::now(), id});
    return envelope::ok(QJsonObject{{"unread_count", unread(pid, uid)}}, "Notification marked as read");
}

Reply markAll(Request& req) {
    const qint64 pid = req.membership.portfolioId, uid = member(req);
    const int n = sql::run("UPDATE notifications SET read_at = ? WHERE portfolio_id = ? AND user_id = ? AND "
                           "read_at IS NULL",
                           {clock_text::now(), pid, uid})
                      .numRowsAffected();
    return envelope::ok(QJsonObject{{"marked", n}, {"unread_count", 0}}, "Notifications marked as read");
}

Reply showPreferences(Request& req) {
    return envelope::ok(
        QJsonObject{{"preferences", preferences::of(req.membership.portfolioId, req.caller.id)}});
}

Reply savePreferences(Request& req) {
    preferences::save(req.membership.portfolioId, req.caller.id, req.body);
    return envelope::ok(
        QJsonObject{{"preferences", preferences::of(req.membership.portfolioId, req.caller.id)}},
        "Notification choices saved");
}
} // namespace

void registerNotificationRoutes(Router& router) {
    const Access own = Access::portfolio("notificationcontroller.index");
    for (const QString& base : {QStringLiteral("/portfolios/:pid/notifications"),
                                QStringLiteral("/portfolios/:pid/users/:uid/notifications")}) {
        router.add("GET", base, own, list);
        router.add("GET", base + "/unread-count", own, count);
        router.add("POST", base + "/:id/mark-read", own, markOne);
        router.add("POST", base + "/mark-all-read", own, markAll);
    }
    router.add("GET", "/portfolios/:pid/notifications/preferences", own, showPreferences);
    router.add("PUT", "/portfolios/:pid/notifications/preferences", own, savePreferences);
}
