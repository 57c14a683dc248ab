// The chart of accounts of a portfolio: list with balances, create, edit (each
// edit keeps what the account was), and delete for accounts nothing was posted
// to (others are deactivated instead).
#include "AccountRecords.h"
#include "StatementRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

QJsonObject withBalance(qint64 pid, qint64 id) {
    const auto t = account_records::totals(pid, {}, {}, id).value(id);
    return account_records::toJson(account_records::account(pid, id), t);
}

Reply listAccounts(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const auto totals = account_records::totals(pid);
    QJsonArray accounts;
    for (const QJsonValue& row :
         sql::all("SELECT * FROM ledger_accounts WHERE portfolio_id = ? ORDER BY account_code, id", {pid}))
        accounts.append(
            account_records::toJson(row.toObject(), totals.value(row.toObject().value("id").toInteger())));
    return envelope::ok(QJsonObject{{"accounts", accounts}});
}

Reply showAccount(Request& req) {
    return envelope::ok(
        QJsonObject{{"account", withBalance(req.membership.portfolioId, req.idParam("aid"))}});
}

// Two callers creating one code at once: the unique index decides, and the
// loser gets the same answer as a sequential repeat.
[[noreturn]] void codeTaken() {
    throw validationError({{"account_code", QJsonArray{"The account code is already in use."}}});
}

Reply createAccount(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    QJsonObject f = account_records::validated(pid, req.body, nullptr);
    const QString now = clock_text::now();
    qint64 id = 0;
    try {
        id = sql::insert(
            "INSERT INTO ledger_accounts (portfolio_id, account_code, account_name, "
            "account_type, parent_account_id, "
            "description, is_active, is_current, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?)",
            {pid, f.value("account_code").toString(), f.value("account_name").toString(),
             f.value("account_type").toString(),
             f.value("parent_account_id").isNull() || !f.contains("parent_account_id")
                 ? QVariant()
                 : QVariant(f.value("parent_account_id").toInteger()),
             f.value("description").toString(), f.contains("is_active") ? f.value("is_active").toInt() : 1,
             f.contains("is_current") ? f.value("is_current").toInt() : 1, now, now});
    } catch (const DatabaseError&) {
        if (sql::one("SELECT 1 AS found FROM ledger_accounts WHERE portfolio_id = ? AND account_code = ?",
                     {pid, f.value("account_code").toString()}))
            codeTaken();
        throw;
    }
    return envelope::ok(QJsonObject{{"account", withBalance(pid, id)}}, "Account created", 201);
}

Reply updateAccount(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("aid");
    const QJsonObject existing = account_records::account(pid, id);
    const QJsonObject f = account_records::validated(pid, req.body, &existing);
    QStringList sets{"updated_at = ?"};
    QVariantList values{clock_text::now()};
    for (auto it = f.begin(); it != f.end(); ++it) { // keys from the fixed field list
        sets << it.key() + " = ?";
        values << (it.value().isNull() ? QVariant() : it.value().toVariant());
    }
    values << id << pid;
    sql::Transaction tx;
    sql::run(
        "INSERT INTO ledger_account_revisions (account_id, portfolio_id, action, before_json, changed_by, "
        "changed_at) VALUES (?, ?, 'update', ?, ?, ?)",
        {id, pid, QString::fromUtf8(QJsonDocument(existing).toJson(QJsonDocument::Compact)), req.caller.id,
         values.first()});
    sql::run("UPDATE ledger_accounts SET " + sets.join(", ") + " WHERE id = ? AND portfolio_id = ?", values);
    tx.commit();
    return envelope::ok(QJsonObject{{"account", withBalance(pid, id)}}, "Account updated");
}

Reply deleteAccount(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("aid");
    account_records::account(pid, id);
    const auto refuse = [] {
        throw HttpError{409,
                        "This account has postings and cannot be deleted. Deactivate it instead.",
                        {{"account", QJsonArray{"The account has postings."}}}};
    };
    if (account_records::hasPostings(id)) refuse();
    try { // a posting that lands meanwhile is held off by the lines' foreign key
        sql::Transaction tx;
        sql::run("UPDATE ledger_accounts SET parent_account_id = NULL WHERE parent_account_id = ? AND "
                 "portfolio_id = ?",
                 {id, pid});
        sql::run("DELETE FROM ledger_accounts WHERE id = ? AND portfolio_id = ?", {id, pid});
        tx.commit();
    } catch (const DatabaseError&) {
        if (account_records::hasPostings(id)) refuse();
        throw;
    }
    return envelope::ok(QJsonObject{{"id", id}}, "Account deleted successfully");
}

// One account's postings over a range with the running balance; the financial year so far when
// no range is named.
Reply accountLedger(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("aid");
    QueryReader query(req);
    const QDate to = query.date("end_date").value_or(QDate::currentDate());
    const QDate from = query.date("start_date").value_or(statement_records::yearStart(pid, to));
    if (to < from) query.reject("end_date", "The end date must not be before the start date.");
    query.check();
    return envelope::ok(account_records::ledger(pid, id, from, to));
}

} // namespace

void registerAccountRoutes(Router& router) {
    const QString base = "/portfolios/:pid/bookkeeping/accounts";
    router.add("GET", base, Access::portfolio("bookkeepingcontroller.getaccounts"), listAccounts);
    router.add("POST", base, Access::portfolio("bookkeepingcontroller.createaccount"), createAccount);
    router.add("GET", base + "/:aid", Access::portfolio("bookkeepingcontroller.getaccounts"), showAccount);
    router.add("GET", base + "/:aid/ledger", Access::portfolio("bookkeepingcontroller.gettransactions"),
               accountLedger);
    router.add("PATCH", base + "/:aid", Access::portfolio("bookkeepingcontroller.updateaccount"),
               updateAccount);
    router.add("PUT", base + "/:aid", Access::portfolio("bookkeepingcontroller.updateaccount"),
               updateAccount);
    router.add("DELETE", base + "/:aid", Access::portfolio("bookkeepingcontroller.deleteaccount"),
               deleteAccount);
}
