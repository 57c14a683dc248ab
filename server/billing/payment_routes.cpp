// Money received against an invoice: payments recorded by hand, credit applied
// from the client's balance, and the invoice's payment transactions.
//
// A payment that would take an invoice past its total is refused, naming what
// is still owed: money is never silently turned into something else. Each
// receipt is one transaction that first takes the invoice's lock and then
// re-reads what is owed, so two payments at once can neither overpay nor lose one.
#include "InvoiceReceipts.h"
#include "InvoiceRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>

namespace {

using invoice_receipts::Receipt;

Receipt readReceipt(const QJsonObject& body, bool withMethod, qint64 pid) {
    Validation v(body);
    Receipt r;
    const auto amount = v.money("amount");
    if (amount && amount->cents() > 0)
        r.amount = *amount;
    else if (!v.hasErrors())
        v.reject("amount", "The amount must be more than zero.");
    const auto date = v.date("payment_date");
    r.date = date ? date->toString("yyyy-MM-dd") : QString();
    if (r.date.isEmpty() && !withMethod) r.date = invoice_records::today(pid); // credit: today unless given
    if (r.date.isEmpty() && !v.hasErrors()) v.reject("payment_date", "The payment_date field is required.");
    r.method =
        withMethod ? v.oneOf("payment_method", {"eft", "cash", "credit_card"}) : QStringLiteral("credit");
    if (r.method.isEmpty() && !v.has("payment_method"))
        v.reject("payment_method", "The payment_method field is required.");
    r.notes = v.text("notes", 1000);
    v.check();
    return r;
}

Reply recordPayment(Request& req) {
    const qint64 pid = req.membership.portfolioId, iid = req.idParam("iid");
    invoice_records::row(pid, iid); // 404 before 422
    const Receipt receipt = readReceipt(req.body, true, pid);
    sql::Transaction tx;
    const QString message =
        invoice_receipts::receive(invoice_records::lock(pid, iid), receipt, req.caller.id);
    tx.commit();
    return envelope::ok(QJsonObject{{"invoice", invoice_records::invoice(pid, iid)}}, message);
}

Reply applyCredit(Request& req) {
    const qint64 pid = req.membership.portfolioId, iid = req.idParam("iid");
    invoice_records::row(pid, iid);
    const Receipt receipt = readReceipt(req.body, false, pid);
    sql::Transaction tx;
    const QJsonObject inv = invoice_records::lock(pid, iid);
    const qint64 cid = inv.value("client_id").toInteger();
    const QString currency = inv.value("currency").toString();
    const QString message = invoice_receipts::receive(inv, receipt, req.caller.id);
    if (sql::run("UPDATE clients SET credit_balance_cents = credit_balance_cents - ? WHERE id = ? AND "
                 "credit_balance_cents >= ?",
                 {receipt.amount.cents(), cid, receipt.amount.cents()})
            .numRowsAffected() != 1) {
        const Money available = Money::fromCents(
            sql::scalar("SELECT credit_balance_cents FROM clients WHERE id = ?", {cid}).toLongLong());
        const QString text =
            QStringLiteral("The amount of %1 is more than the client's available credit of %2.")
                .arg(receipt.amount.display(currency), available.display(currency));
        throw validationError({{"amount", QJsonArray{text}}}, text);
    }
    const qint64 after =
        sql::scalar("SELECT credit_balance_cents FROM clients WHERE id = ?", {cid}).toLongLong();
    sql::run(
        "INSERT INTO client_credit_entries (client_id, type, amount_cents, balance_after_cents, notes, "
        "created_by, created_at) "
        "VALUES (?, 'apply', ?, ?, ?, ?, ?)",
        {cid, receipt.amount.cents(), after,
         ("Applied to invoice " + inv.value("invoice_number").toString() + ' ' + receipt.notes).trimmed(),
         req.caller.id, clock_text::now()});
    tx.commit();
    return envelope::ok(QJsonObject{{"invoice", invoice_records::invoice(pid, iid)},
                                    {"credit_balance", Money::fromCents(after).plain()}},
                        message);
}

Reply listTransactions(Request& req) {
    const qint64 pid = req.membership.portfolioId, iid = req.idParam("iid");
    invoice_records::row(pid, iid);
    ListQuery list(req, ListSpec{"*",
                                 "invoice_payments",
                                 {},
                                 {{"created_at DESC", "created_at DESC, id DESC"}},
                                 "created_at DESC",
                                 100,
                                 500});
    list.where("invoice_id = ?", {iid});
    if (const QString status = req.queryValue("status").trimmed(); !status.isEmpty())
        list.where("UPPER(status) = ?", {status.toUpper()}); // "complete" finds "COMPLETE"
    const ListQuery::Page page = list.run(invoice_records::paymentJson);
    return envelope::ok(
        QJsonObject{{"items", page.rows}, {"transactions", page.rows}, {"pagination", page.pagination()}});
}

} // namespace

void registerPaymentRoutes(Router& router) {
    const QString base = "/portfolios/:pid/invoices/:iid";
    router.add("POST", base + "/record-payment", Access::portfolio("invoicecontroller.recordpayment"),
               recordPayment);
    router.add("POST", base + "/apply-credit", Access::portfolio("invoicecontroller.applycredit"),
               applyCredit);
    router.add("GET", base + "/payment-transactions", Access::portfolio("invoicecontroller.show"),
               listTransactions);
}
