// The journal of a portfolio: transactions (journal entries) listed, posted one
// at a time or as an all-or-nothing batch, edited in place with an audit trail,
// and deleted. Edits and deletions never touch a locked period.
#include "JournalRecords.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "posting/Posting.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {
using namespace journal_records;

constexpr int kMaxBatch = 1000;
constexpr int kAllRows = 10000; // what "all" stands for: the largest page, so a reply stays bounded

// Newest first; the page comes from the entries table alone, its lines in one
// more query. per_page "all" asks for the largest page.
QJsonObject page(Request& req) {
    const bool all = req.queryValue("per_page") == "all";
    Request asked = req;
    if (all) {
        asked.query.removeAllQueryItems("per_page");
        asked.query.addQueryItem("per_page", QString::number(kAllRows));
    }
    ListQuery list(asked, ListSpec{"e.*",
                                   "journal_entries e",
                                   {"e.description", "e.reference_number"},
                                   {{"transaction_date DESC", "e.transaction_date DESC, e.id DESC"},
                                    {"transaction_date ASC", "e.transaction_date ASC, e.id ASC"}},
                                   "transaction_date DESC",
                                   25,
                                   kAllRows});
    list.where("e.portfolio_id = ?", {req.membership.portfolioId});
    list.oneOf("status", "e.status", {"allocated", "unallocated"});
    list.dateFrom("start_date", "e.transaction_date");
    list.dateTo("end_date", "e.transaction_date");
    QueryReader query(req);
    const std::optional<qint64> account = query.id("account_id");
    query.check();
    if (account)
        list.where("EXISTS (SELECT 1 FROM journal_lines l WHERE l.entry_id = e.id AND l.account_id = ?)",
                   {*account});
    const ListQuery::Page p = list.run();
    QJsonObject pagination = p.pagination();
    if (all) pagination.insert("per_page", "all");
    return QJsonObject{{"rows", withLines(p.rows)}, {"pagination", pagination}};
}

Reply listTransactions(Request& req) {
    const QJsonObject p = page(req);
    return envelope::ok(
        QJsonObject{{"transactions", p.value("rows")}, {"pagination", p.value("pagination")}});
}

Reply listJournalEntries(Request& req) {
    const QJsonObject p = page(req);
    return envelope::ok(QJsonObject{{"entries", p.value("rows")}, {"pagination", p.value("pagination")}});
}

Reply show(Request& req) {
    return envelope::ok(QJsonObject{{"transaction", record(req.membership.portfolioId, req.idParam("tid"))}});
}

Reply create(Request& req) {
    const Ledger ledger(req.membership.portfolioId);
    Validation v(req.body);
    const Entry e = ledger.read(req.body, nullptr, v);
    v.check();
    sql::Transaction tx;
    const qint64 id = post(ledger.portfolioId(), req.caller.id, e);
    tx.commit();
    return envelope::ok(QJsonObject{{"transaction_id", id},
                                    {"id", id},
                                    {"posted_lines", int(e.lines.size())},
                                    {"transaction", record(ledger.portfolioId(), id)}},
                        "Transaction created", 201);
}

// Every row is checked before anything is written, then all are posted in
// order in one database transaction: one bad row leaves nothing posted.
Reply createBatch(Request& req) {
    const Ledger ledger(req.membership.portfolioId);
    const QJsonArray rows = req.body.value("transactions").toArray();
    if (rows.isEmpty())
        throw validationError({{"transactions", QJsonArray{"At least one transaction is required."}}});
    if (rows.size() > kMaxBatch)
        throw validationError({{"transactions", QJsonArray{"A batch holds at most 1000 transactions."}}});
    Validation v(req.body);
    QList<Entry> entries;
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        Validation rowFields = v.part(row, QStringLiteral("transactions.%1").arg(i));
        entries.append(ledger.read(row, nullptr, rowFields));
    }
    v.check("No transaction was posted: fix the rows named in errors.");
    QJsonArray created;
    sql::Transaction tx;
    for (const Entry& e : entries)
        created.append(QJsonObject{{"transaction_id", post(ledger.portfolioId(), req.caller.id, e)},
                                   {"posted_lines", int(e.lines.size())}});
    tx.commit();
    return envelope::ok(QJsonObject{{"transactions", created}, {"count", created.size()}},
                        QStringLiteral("%1 transactions posted").arg(created.size()), 201);
}

// Editing happens in place: the entry keeps its id and the revisions table
// keeps what it was. A locked period is protected on both dates, old and new.
Reply update(Request& req, bool converting) {
    const Ledger ledger(req.membership.portfolioId);
    const qint64 id = req.idParam("tid");
    Entry before = load(ledger.portfolioId(), id);
    posting::refuseJournalChange(ledger.portfolioId(), id);
    if (ledger.locked(before.date))
        throw validationError(
            {{"transaction_date", QJsonArray{"The transaction lies in a locked financial period."}}});
    QJsonObject body = req.body;
    if (converting && !body.contains("status")) body.insert("status", "allocated");
    Validation v(body);
    const Entry after = ledger.read(body, &before, v);
    v.check();
    sql::Transaction tx;
    revise(ledger.portfolioId(), id, req.caller.id, &after);
    tx.commit();
    return envelope::ok(QJsonObject{{"transaction", record(ledger.portfolioId(), id)}},
                        "Transaction updated");
}

Reply deleteEntry(Request& req) {
    const Ledger ledger(req.membership.portfolioId);
    const qint64 id = req.idParam("tid");
    posting::refuseJournalChange(ledger.portfolioId(), id);
    if (ledger.locked(load(ledger.portfolioId(), id).date))
        throw validationError(
            {{"transaction_date", QJsonArray{"The transaction lies in a locked financial period."}}});
    sql::Transaction tx;
    revise(ledger.portfolioId(), id, req.caller.id, nullptr);
    tx.commit();
    return envelope::ok(QJsonObject{{"id", id}}, "Transaction deleted successfully");
}

Reply revisions(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("tid");
    QJsonArray out;
    for (const QJsonValue& v :
         sql::all("SELECT id, action, before_json, changed_by, changed_at FROM journal_entry_revisions "
                  "WHERE entry_id = ? AND portfolio_id = ? ORDER BY id",
                  {id, pid})) {
        QJsonObject r = v.toObject();
        r.insert("before", QJsonDocument::fromJson(r.take("before_json").toString().toUtf8()).object());
        out.append(r);
    }
    if (out.isEmpty()) record(pid, id); // 404 for an entry that never was this portfolio's
    return envelope::ok(QJsonObject{{"revisions", out}});
}

} // namespace

void registerJournalRoutes(Router& router) {
    const QString tx = "/portfolios/:pid/bookkeeping/transactions";
    const QString je = "/portfolios/:pid/bookkeeping/journal-entries";
    const Access read = Access::portfolio("bookkeepingcontroller.gettransactions");
    const Access write = Access::portfolio("bookkeepingcontroller.createtransaction");
    const Access edit = Access::portfolio("bookkeepingcontroller.updatetransaction");
    const Access drop = Access::portfolio("bookkeepingcontroller.deletetransaction");
    const auto plain = [](Request& r) { return update(r, false); };
    router.add("GET", tx, read, listTransactions);
    router.add("POST", tx, write, create);
    router.add("POST", tx + "/batch", write, createBatch);
    router.add("PATCH", tx + "/by-id/:tid", edit, [](Request& r) { return update(r, true); });
    router.add("GET", tx + "/:tid", read, show);
    router.add("GET", tx + "/:tid/revisions", read, revisions);
    router.add("PATCH", tx + "/:tid", edit, plain);
    router.add("PUT", tx + "/:tid", edit, plain);
    router.add("DELETE", tx + "/:tid", drop, deleteEntry);
    router.add("GET", je, read, listJournalEntries);
    router.add("POST", je, write, create);
    router.add("GET", je + "/:tid", read, show);
    router.add("PATCH", je + "/:tid", edit, plain);
    router.add("DELETE", je + "/:tid", drop, deleteEntry);
}
