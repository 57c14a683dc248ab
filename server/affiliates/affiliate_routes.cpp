// The signed-in user's referrals (no portfolio: the user is the affiliate): figures, links,
// earnings, payout requests; the public click counter; operators' payout decisions.
#include "AffiliateRecords.h"
#include "http/HttpError.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "http/Validation.h"

#include <QFile>

namespace {

Reply stats(Request& req) {
    affiliate_records::takeUpConversions(req.caller.id);
    return envelope::ok(affiliate_records::stats(req.caller.id));
}

Reply listLinks(Request& req) {
    affiliate_records::takeUpConversions(req.caller.id);
    return envelope::ok(QJsonObject{{"links", affiliate_records::links(req.caller.id)}});
}

Reply createLink(Request& req) {
    return envelope::ok(affiliate_records::createLink(req.caller.id), "Affiliate link generated", 201);
}

Reply balance(Request& req) {
    affiliate_records::takeUpConversions(req.caller.id);
    return envelope::ok(affiliate_records::balance(req.caller.id));
}

Reply earnings(Request& req) {
    QueryReader q(req);
    const int limit = int(q.integer("limit", 1, 200).value_or(100));
    const int offset = int(q.integer("offset", 0, 100000000).value_or(0));
    q.check();
    affiliate_records::takeUpConversions(req.caller.id);
    return envelope::ok(affiliate_records::earnings(req.caller.id, limit, offset));
}

Reply listPayouts(Request& req) {
    return envelope::ok(QJsonObject{{"payouts", affiliate_records::payouts(req.caller.id)}});
}

Reply requestPayout(Request& req) {
    Validation v(req.body);
    const auto amount = v.integer("amount_cents", 1, 100000000000LL);
    if (!v.has("amount_cents")) v.reject("amount_cents", "Enter a valid amount in cents");
    const QString method = v.oneOf("method", {"eft", "paypal", "other"});
    const QString destination = v.text("destination");
    v.check();
    affiliate_records::takeUpConversions(req.caller.id);
    return envelope::ok(affiliate_records::requestPayout(req.caller.id, *amount,
                                                         method.isEmpty() ? "eft" : method, destination),
                        "Payout requested", 201);
}

// The service's operators (global role "admin") settle requests.
Reply decidePayout(Request& req) {
    if (req.caller.globalRole != "admin") throw HttpError{404, "Not found", {}};
    Validation v(req.body);
    const QString status = v.oneOf("status", {"approved", "paid", "rejected"});
    if (status.isEmpty() && !v.rejected("status")) v.reject("status", "The status field is required.");
    const QString note = v.text("note", Validation::kLongText);
    v.check();
    const qint64 id = req.idParam("id");
    QJsonObject payout = affiliate_records::decidePayout(id, status, note, req.caller.id);
    payout.insert("events", affiliate_records::payoutEvents(id));
    return envelope::ok(payout, "Payout updated");
}

// A visit through a shared code; the answer says nothing of whose code it is.
Reply logClick(Request& req) {
    const QString code = req.params.value("code").trimmed().toLower();
    if (code.size() > 64 || !affiliate_records::logClick(code, req.remoteAddress))
        throw HttpError{404, "Referral code not found", {}};
    return envelope::ok(QJsonObject{{"code", code}});
}

// The pictures affiliates share, looked up by their exact name among the module's own files.
Reply marketingPicture(Request& req) {
    static const QStringList names = {"Marketing 1.jpg", "Marketing 2.jpg", "Marketing 3.jpg",
                                      "Marketing 4.jpg", "Marketing 5.jpg"};
    const QString name = req.params.value("name");
    if (!names.contains(name)) throw HttpError{404, "Not found", {}};
    QFile file(":/affiliates/marketing/" + name);
    if (!file.open(QIODevice::ReadOnly)) throw HttpError{404, "Not found", {}};
    Reply reply;
    reply.file = file.readAll();
    reply.contentType = "image/jpeg";
    reply.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "public, max-age=86400"));
    return reply;
}

} // namespace

void registerAffiliateRoutes(Router& router) {
    router.add("GET", "/affiliates/stats", Access::signedIn(), stats);
    router.add("GET", "/affiliates/links", Access::signedIn(), listLinks);
    router.add("POST", "/affiliates/links", Access::signedIn(), createLink);
    router.add("GET", "/affiliates/balance", Access::signedIn(), balance);
    router.add("GET", "/affiliates/earnings", Access::signedIn(), earnings);
    router.add("GET", "/affiliates/payouts", Access::signedIn(), listPayouts);
    router.add("POST", "/affiliates/payouts/request", Access::signedIn(), requestPayout);
    router.add("POST", "/affiliates/payouts/:id/decision", Access::signedIn(), decidePayout);
    router.add("GET", "/aff/:code", Access::open(), logClick);
    router.add("GET", "/assets/marketing/:name", Access::open(), marketingPicture);
}
