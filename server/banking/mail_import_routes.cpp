// The bank feed's importer as a portfolio sees it: its recent log and a pass over all unread mail.
#include "BankImapPoller.h"
#include "EmailAccountRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"

#include <QJsonArray>

namespace {

Reply status(Request& req) {
    return envelope::ok(QJsonObject{{"items", email_account_records::log(req.membership.portfolioId, 100)}});
}

// The unread messages for this portfolio's inboxes, listed without importing them.
Reply dryRun(Request& req) {
    if (!bank_imap::configured())
        return envelope::ok(QJsonObject{{"items", QJsonArray{}}}, "No mailbox is set up for the bank feed");
    QStringList ours;
    for (const QJsonValue& a : email_account_records::list(req.membership.portfolioId))
        ours << a.toObject().value("email").toString().toLower();
    QString error;
    QJsonArray items;
    for (const QJsonValue& v : bank_imap::unread(error)) {
        const QString to = v.toObject().value("to").toString().toLower();
        for (const QString& address : ours)
            if (to.contains(address)) {
                items << v;
                break;
            }
    }
    if (items.isEmpty() && !error.isEmpty())
        throw HttpError{502, "The mailbox could not be read: " + error, {}};
    return envelope::ok(QJsonObject{{"items", items}});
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
    router.add("GET", "/imports/mail/csv/dry-run", Access::portfolio("mailimportcontroller.getstatus"),
               dryRun);
    router.add("POST", "/imports/mail/csv/run/all", Access::portfolio("mailimportcontroller.run"), runAll);
}
