// The bank feed's importer as a portfolio sees it: its recent log and a pass over all unread mail.
#include "BankImapPoller.h"
#include "EmailAccountRecords.h"
#include "http/Router.h"

namespace {

Reply status(Request& req) {
    return envelope::ok(QJsonObject{{"items", email_account_records::log(req.membership.portfolioId, 100)}});
}

Reply runAll(Request&) {
    if (!bank_imap::configured())
        return envelope::ok(QJsonObject{{"success", false}}, "No mailbox is set up for the bank feed");
    if (!bank_imap::wake()) bank_imap::pollOnce();
    return envelope::ok(QJsonObject{}, "Processing of all unread emails started.");
}

} // namespace

void registerMailImportRoutes(Router& router) {
    router.add("GET", "/imports/mail/csv/status", Access::portfolio("mailimportcontroller.getstatus"),
               status);
    router.add("POST", "/imports/mail/csv/run/all", Access::portfolio("mailimportcontroller.run"), runAll);
}
