// Posting the business documents to the ledger: the portfolio's switch, what switching it on
// would post (shown before it is confirmed), and the revenue account of a catalogue service.
#include "PostingMatches.h"
#include "PostingSettings.h"
#include "bookkeeping/AccountRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "identity/Permissions.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

Reply showSetting(Request& req) {
    return envelope::ok(QJsonObject{{"setting", posting_settings::state(req.membership.portfolioId)}});
}

Reply previewHistory(Request& req) {
    return envelope::ok(posting_settings::preview(req.membership.portfolioId));
}

// Switching on must be confirmed after the preview was seen: {"enabled": true, "confirm": true}.
Reply changeSetting(Request& req) {
    Validation v(req.body);
    const auto on = v.boolean("enabled");
    const auto confirmed = v.boolean("confirm");
    if (!on && !v.rejected("enabled")) v.reject("enabled", "Say whether posting is on or off.");
    if (on && *on && !posting_settings::enabled(req.membership.portfolioId) && !confirmed.value_or(false))
        v.reject("confirm", "Confirm the posting of the existing documents shown in the preview.");
    v.check();
    const QJsonObject out = posting_settings::change(req.membership.portfolioId, req.caller.id, *on);
    return envelope::ok(out,
                        *on ? "Documents now post to the ledger" : "Documents no longer post to the ledger");
}

// A service's invoice lines post to the named revenue account from now on (an invoice edited
// later moves its revenue there too); account_id null goes back to the sales account.
Reply setServiceAccount(Request& req) {
    const qint64 pid = req.membership.portfolioId, sid = req.idParam("sid");
    if (!sql::one("SELECT id FROM products WHERE id = ? AND portfolio_id = ?", {sid, pid}))
        throw HttpError{404, "Service not found", {}};
    if (req.body.value("account_id").isNull()) {
        sql::run("DELETE FROM ledger_service_accounts WHERE portfolio_id = ? AND service_id = ?", {pid, sid});
        return envelope::ok(QJsonObject{{"service_id", sid}, {"account_id", QJsonValue()}},
                            "Revenue account cleared");
    }
    Validation v(req.body);
    const auto account = v.integer("account_id", 1, std::numeric_limits<qint64>::max());
    v.check();
    const QJsonObject a = account_records::account(pid, *account);
    if (a.value("account_type").toString() != "revenue")
        throw validationError({{"account_id", QJsonArray{"Choose a revenue account."}}});
    sql::Transaction tx;
    sql::run("DELETE FROM ledger_service_accounts WHERE portfolio_id = ? AND service_id = ?", {pid, sid});
    sql::run("INSERT INTO ledger_service_accounts (portfolio_id, service_id, account_id) VALUES (?, ?, ?)",
             {pid, sid, *account});
    tx.commit();
    return envelope::ok(QJsonObject{{"service_id", sid}, {"account_id", *account}}, "Revenue account saved");
}

// Statement lines ({"lines": [{"date", "amount"}]}, money out below zero) that a posted payment or
// payroll run already recorded, so they are not entered twice.
Reply matchStatement(Request& req) {
    const QJsonArray rows = req.body.value("lines").toArray();
    Validation v(req.body);
    if (!req.body.value("lines").isArray()) v.reject("lines", "Give the statement lines as a list.");
    if (rows.size() > 1000) v.reject("lines", "At most 1000 lines at a time.");
    QList<posting_matches::StatementLine> lines;
    for (int i = 0; i < rows.size() && i < 1000; ++i) {
        Validation line = v.part(rows.at(i).toObject(), QStringLiteral("lines.%1").arg(i));
        const auto date = line.date("date");
        const auto amount = line.money("amount", true);
        if (!date && !line.rejected("date")) line.reject("date", "Date required");
        if (!amount && !line.rejected("amount")) line.reject("amount", "Amount required");
        if (date && amount) lines.append({*date, *amount});
    }
    v.check();
    return envelope::ok(QJsonObject{{"lines", posting_matches::match(req.membership.portfolioId, lines)}});
}

} // namespace

void registerPostingRoutes(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"bookkeepingcontroller.getpostingsetting", "View whether documents post to the ledger",
         Rank::Viewer},
        {"bookkeepingcontroller.changeposting", "Switch the posting of documents to the ledger", Rank::Admin},
        {"bookkeepingcontroller.serviceaccount", "Choose the revenue account of a service", Rank::Editor},
    });
    const QString base = "/portfolios/:pid/bookkeeping/posting";
    router.add("GET", base, Access::portfolio("bookkeepingcontroller.getpostingsetting"), showSetting);
    router.add("GET", base + "/preview", Access::portfolio("bookkeepingcontroller.changeposting"),
               previewHistory);
    router.add("PUT", base, Access::portfolio("bookkeepingcontroller.changeposting"), changeSetting);
    router.add("POST", base + "/statement-matches",
               Access::portfolio("bookkeepingcontroller.createtransaction"), matchStatement);
    router.add("PUT", base + "/services/:sid", Access::portfolio("bookkeepingcontroller.serviceaccount"),
               setServiceAccount);
}
