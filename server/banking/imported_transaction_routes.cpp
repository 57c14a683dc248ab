// Imported bank statement lines of a portfolio: the list with its filters, the import of a
// statement file, allocation and deletion.
#include "ImportedTransactionRecords.h"
#include "InvoiceMatch.h"
#include "StatementImport.h"
#include "http/Envelope.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "identity/Authorisation.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

Reply listImported(Request& req) {
    ListSpec spec;
    spec.select = "t.*";
    spec.from = "imported_transactions t";
    spec.searchColumns = {"t.description", "t.reference_number", "t.email_address"};
    spec.sorts = {{"transaction_date DESC", "t.transaction_date DESC, t.id DESC"},
                  {"transaction_date ASC", "t.transaction_date ASC, t.id ASC"}};
    spec.defaultSort = "transaction_date DESC";
    spec.defaultLimit = 50;
    spec.maxLimit = 500;
    ListQuery list(req, spec);
    list.inPortfolio("t.portfolio_id", req.membership.portfolioId);
    list.oneOf("status", "t.status", {"pending", "allocated"});
    list.dateFrom("start_date", "t.transaction_date");
    list.dateTo("end_date", "t.transaction_date");
    list.exact("import_batch_id", "t.import_batch_id");
    const ListQuery::Page page = list.run(imported_transaction_records::toJson);
    return envelope::ok(
        QJsonObject{{"transactions", invoice_match::annotate(req.membership.portfolioId, page.rows)},
                    {"pagination", page.pagination()}});
}

Reply importStatement(Request& req) {
    const QJsonObject out = statement_import::run(req.membership.portfolioId, req.body);
    const int imported = out.value("imported").toInt();
    return envelope::ok(out, QStringLiteral("Imported %1 transaction(s)").arg(imported));
}

Reply bulkAllocate(Request& req) {
    Validation v(req.body);
    const auto account = v.integer("account_id", 1, std::numeric_limits<qint64>::max());
    if (!account && !v.rejected("account_id")) v.reject("account_id", "The account_id field is required.");
    const QString notes = v.text("notes", Validation::kLongText);
    QList<qint64> ids;
    for (const QJsonValue& id : req.body.value("ids").toArray())
        if (id.toInteger() > 0) ids << id.toInteger();
    if (ids.isEmpty()) v.reject("ids", "Choose at least one transaction.");
    v.check();
    sql::Transaction tx;
    const int changed =
        imported_transaction_records::allocate(req.membership.portfolioId, ids, *account, notes);
    tx.commit();
    return envelope::ok(QJsonObject{{"allocated", changed}},
                        QStringLiteral("Allocated %1 transaction(s)").arg(changed));
}

// A deposit recorded as the payment of the invoice it matches, and allocated, in one step.
Reply payInvoice(Request& req) {
    authorisation::authorise(req, "invoicecontroller.recordpayment");
    Validation v(req.body);
    const auto invoice = v.integer("invoice_id", 1, std::numeric_limits<qint64>::max());
    const auto account = v.integer("account_id", 1, std::numeric_limits<qint64>::max());
    if (!invoice && !v.rejected("invoice_id")) v.reject("invoice_id", "The invoice_id field is required.");
    if (!account && !v.rejected("account_id")) v.reject("account_id", "The account_id field is required.");
    v.check();
    QJsonObject out = invoice_match::pay(req.membership.portfolioId, req.caller.id, req.idParam("itid"),
                                         *invoice, *account);
    const QString message = out.take("message").toString();
    return envelope::ok(out, message);
}

Reply deleteImported(Request& req) {
    sql::Transaction tx;
    imported_transaction_records::remove(req.membership.portfolioId, req.idParam("itid"));
    tx.commit();
    return envelope::ok(QJsonObject{}, "Transaction deleted");
}

} // namespace

void registerImportedTransactionRoutes(Router& router) {
    const QString base = "/bookkeeping/imported-transactions";
    router.add("GET", base, Access::portfolio("importedtransactioncontroller.index"), listImported);
    router.add("POST", base + "/import", Access::portfolio("importedtransactioncontroller.import"),
               importStatement);
    router.add("POST", base + "/bulk-allocate", Access::portfolio("importedtransactioncontroller.allocate"),
               bulkAllocate);
    router.add("POST", base + "/:itid/pay-invoice",
               Access::portfolio("importedtransactioncontroller.allocate"), payInvoice);
    router.add("DELETE", base + "/:itid", Access::portfolio("importedtransactioncontroller.destroy"),
               deleteImported);
}
