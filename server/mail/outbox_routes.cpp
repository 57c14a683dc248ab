// A portfolio's outbox: what was sent, what waits and why, retry and delete.
#include "OutboxRecords.h"
#include "core/Outbox.h"
#include "http/Router.h"

namespace {

Reply listOutbox(Request& req) {
    return envelope::ok(QJsonObject{{"messages", outbox_records::list(req.membership.portfolioId)}});
}

Reply retryMessage(Request& req) {
    const qint64 pid = req.membership.portfolioId, mid = req.idParam("mid");
    if (outbox_records::sent(pid, mid)) return envelope::fail(422, "This message was sent already.");
    const outbox::Delivery delivery = outbox::retry(mid, pid);
    const QString to = outbox::open(mid).value("to").toString();
    return envelope::ok(QJsonObject{{"email", delivery.json(to)}}, delivery.text(to));
}

Reply deleteMessage(Request& req) {
    outbox_records::remove(req.membership.portfolioId, req.idParam("mid"));
    return envelope::ok(QJsonObject{}, "Message deleted");
}

} // namespace

void registerOutboxRoutes(Router& router) {
    const QString base = "/portfolios/:pid/outbox";
    router.add("GET", base, Access::portfolio("mailcontroller.outbox"), listOutbox);
    router.add("POST", base + "/:mid/retry", Access::portfolio("mailcontroller.retry"), retryMessage);
    router.add("DELETE", base + "/:mid", Access::portfolio("mailcontroller.destroy"), deleteMessage);
}
