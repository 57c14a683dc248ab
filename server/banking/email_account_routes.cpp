// A portfolio's bank inboxes: the banks offered, creating an inbox (its address is made here),
// changing its bank, disabling, deleting, and reading its mail now.
#include "BankImapPoller.h"
#include "EmailAccountRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QRegularExpression>

namespace {

// The bank and statement type of a create or update; a type the bank does not offer is refused.
std::pair<qint64, QString> bankAndType(Validation& v, const QJsonObject& body) {
    const auto bankId = v.integer("bank_id", 1, std::numeric_limits<qint64>::max());
    if (!bankId && !v.rejected("bank_id")) v.reject("bank_id", "Please select a bank");
    QString type = v.oneOf("statement_type", {"csv", "pdf"});
    if (type.isEmpty()) type = "csv";
    v.check();
    const QJsonObject bank = email_account_records::bank(*bankId);
    if (bank.value(type == "pdf" ? "supported_pdf" : "supported_csv").toInt() == 0)
        throw validationError(
            {{"statement_type", QJsonArray{"The bank's statements are not read in this format."}}});
    if (body.contains("pdf_password") && type != "pdf")
        throw validationError({{"pdf_password", QJsonArray{"A password is only for PDF statements."}}});
    return {*bankId, type};
}

Reply banks(Request&) {
    return envelope::ok(QJsonObject{{"banks", email_account_records::banks()}});
}

Reply listAccounts(Request& req) {
    return envelope::ok(QJsonObject{{"accounts", email_account_records::list(req.membership.portfolioId)}});
}

Reply showAccount(Request& req) {
    return envelope::ok(QJsonObject{
        {"account", email_account_records::find(req.membership.portfolioId, req.idParam("eid"))}});
}

Reply createAccount(Request& req) {
    Validation v(req.body);
    const QString initials = v.required("initials", 10).toLower();
    static const QRegularExpression letters("^[a-z]{2,10}$");
    if (!initials.isEmpty() && !letters.match(initials).hasMatch())
        v.reject("initials", "Initials must be 2-10 letters only");
    const auto [bankId, type] = bankAndType(v, req.body);
    sql::Transaction tx;
    const qint64 id =
        email_account_records::create(req.membership.portfolioId, req.caller.id, initials, bankId, type);
    tx.commit();
    const QJsonObject account = email_account_records::find(req.membership.portfolioId, id);
    return envelope::ok(
        QJsonObject{{"account", account}, {"credentials", QJsonObject{{"email", account.value("email")}}}},
        "Email account created successfully", 201);
}

Reply updateAccount(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("eid");
    email_account_records::find(pid, id);
    Validation v(req.body);
    const auto [bankId, type] = bankAndType(v, req.body);
    email_account_records::update(id, bankId, type);
    return envelope::ok(QJsonObject{{"account", email_account_records::find(pid, id)}},
                        "Email account updated");
}

Reply toggleAccount(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("eid");
    email_account_records::find(pid, id);
    email_account_records::toggle(id);
    return envelope::ok(QJsonObject{{"account", email_account_records::find(pid, id)}},
                        "Account status changed");
}

Reply deleteAccount(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("eid");
    email_account_records::find(pid, id);
    email_account_records::remove(id);
    return envelope::ok(QJsonObject{}, "Email account deleted");
}

// Reads the feed's mailbox now and answers how many lines came into this inbox.
Reply importNow(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("eid");
    const QJsonObject account = email_account_records::find(pid, id);
    if (!account.value("is_active").toBool()) throw HttpError{422, "The email account is disabled", {}};
    const QString since = clock_text::now();
    const QJsonObject pass = bank_imap::pollOnce();
    if (!pass.value("error").toString().isEmpty() && pass.value("read").toInt() == 0)
        throw HttpError{502, "The mailbox could not be read: " + pass.value("error").toString(), {}};
    const int imported = email_account_records::importedSince(id, since);
    return envelope::ok(QJsonObject{{"result", QJsonObject{{"transactions_imported", imported}}}},
                        QStringLiteral("Imported %1 transaction(s)").arg(imported));
}

} // namespace

void registerEmailAccountRoutes(Router& router) {
    const QString base = "/email-accounts";
    router.add("GET", base + "/banks", Access::signedIn(), banks);
    router.add("GET", base, Access::portfolio("bankemailaccountcontroller.index"), listAccounts);
    router.add("POST", base, Access::portfolio("bankemailaccountcontroller.store"), createAccount);
    router.add("GET", base + "/:eid", Access::portfolio("bankemailaccountcontroller.index"), showAccount);
    router.add("PATCH", base + "/:eid", Access::portfolio("bankemailaccountcontroller.update"),
               updateAccount);
    router.add("PATCH", base + "/:eid/toggle", Access::portfolio("bankemailaccountcontroller.update"),
               toggleAccount);
    router.add("DELETE", base + "/:eid", Access::portfolio("bankemailaccountcontroller.destroy"),
               deleteAccount);
    router.add("POST", base + "/:eid/import", Access::portfolio("bankemailaccountcontroller.import"),
               importNow);
}
