// Clients of a portfolio: the filtered list, the record, the overview and
// details, the credit ledger, and the client reports.
#include "ClientRecords.h"
#include "Money.h"
#include "billing/ClientBilling.h"
#include "billing/InvoiceRecords.h"
#include "bookkeeping/posting/Posting.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/QueryReader.h"
#include "http/RecordRoutes.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>
#include <QStringList>

namespace {

// The only orders a caller may ask for; the text never reaches the SQL.
const QHash<QString, QString>& sortOrders() {
    static const QHash<QString, QString> orders = {
        {"created_at DESC", "c.created_at DESC, c.id DESC"},
        {"created_at ASC", "c.created_at ASC, c.id ASC"},
        {"total_billed DESC", client_billing::billedCents() + " DESC, c.created_at DESC, c.id DESC"},
        {"first_name ASC", "LOWER(c.first_name) ASC, LOWER(c.last_name) ASC, c.id ASC"}};
    return orders;
}

int positive(const QString& text, int fallback, int maximum) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1) return fallback;
    return std::min(n, maximum);
}

Reply listClients(Request& req) {
    // Unpaged callers (pickers, global search) get the whole list up to a cap; the list screen pages.
    const bool paged = !req.queryValue("page").isEmpty() || !req.queryValue("limit").isEmpty();
    ListQuery list(req, ListSpec{"c.*",
                                 "clients c",
                                 {"c.first_name", "c.last_name", "c.email", "c.company", "c.phone",
                                  "c.first_name || ' ' || c.last_name"},
                                 sortOrders(),
                                 "created_at DESC",
                                 paged ? 20 : 5000,
                                 5000,
                                 "clients_search",
                                 "c.id",
                                 client_billing::figureColumns(),
                                 client_billing::figuresJoin(),
                                 "clients",
                                 {"created_at DESC", "created_at ASC"}}); // clients_portfolio_created
    list.inPortfolio("c.portfolio_id", req.membership.portfolioId);
    const QString status = req.queryValue("status");
    if (status == "active" || status == "inactive")
        list.where("c.is_active = ?", {status == "active" ? 1 : 0});
    else if (!status.isEmpty())
        throw validationError({{"status", QJsonArray{"The status must be active or inactive."}}});
    const QString country = req.queryValue("country").trimmed();
    if (!country.isEmpty()) list.where("LOWER(c.country) = ?", {country.toLower().left(255)});
    const QString terms = req.queryValue("payment_terms");
    if (!terms.isEmpty()) {
        bool ok = false;
        const int days = terms.toInt(&ok);
        if (!ok)
            throw validationError(
                {{"payment_terms", QJsonArray{"The payment terms must be a number of days."}}});
        list.where("c.payment_terms = ?", {days});
    }
    list.dateFrom("created_after", "c.created_at");
    list.dateTo("created_before", "c.created_at");
    const bool rfm = req.queryValue("include_rfm") == "true";
    // The portfolio's own day matters only to the recency figures.
    const QString today = rfm ? invoice_records::today(req.membership.portfolioId) : QString();
    // A page of rows is written straight as text: built as objects first, it took most of the time.
    JsonText out;
    out.reserve(1024 * (std::min(list.limit(), 100) + 1)); // a row is under a kilobyte; grows past that
    out.beginObject().key(QStringLiteral("clients")).beginArray();
    // How the columns show is worked out once per statement shape; a prepared statement keeps its
    // shape, so later pages on this thread find the plans made for the first.
    struct Plans {
        QStringList names;
        client_records::FieldPlan fields;
        client_billing::FigurePlan figures;
    };
    thread_local Plans plans;
    const ListQuery::Page page =
        list.runText(out, [&](JsonText& text, const sql::Row& row, const sql::RowShape& shape) {
            if (plans.names.isEmpty() || plans.names != shape.names)
                plans = Plans{shape.names, client_records::fieldPlan(shape, client_billing::figureKeys()),
                              client_billing::figurePlan(shape)};
            text.beginObject();
            client_records::writeFields(text, row, shape, plans.fields);
            client_billing::writeFigures(text, row, plans.figures, rfm, today);
            text.endObject();
        });
    out.endArray().key(QStringLiteral("pagination"));
    page.writePagination(out);
    out.endObject();
    return envelope::okText(out.bytes());
}

Reply createClient(Request& req) {
    QJsonObject fields = client_records::validated(req.body, true);
    if (!fields.contains("country")) fields.insert("country", "");
    const QString now = clock_text::now();
    QStringList columns{"portfolio_id", "created_at", "updated_at"};
    QVariantList values{req.membership.portfolioId, now, now};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        columns << it.key(); // from the fixed field list
        values << it.value().toVariant();
    }
    sql::Transaction tx;
    const qint64 id = sql::insert(QStringLiteral("INSERT INTO clients (%1) VALUES (%2)")
                                      .arg(columns.join(", "), QStringList(columns.size(), "?").join(", ")),
                                  values);
    client_records::number(id);
    tx.commit();
    return envelope::ok(QJsonObject{{"client", client_records::client(req.membership.portfolioId, id)}},
                        "Client created", 201);
}

Reply showClient(Request& req) {
    return envelope::ok(
        QJsonObject{{"client", client_records::client(req.membership.portfolioId, req.idParam("cid"))}});
}

Reply updateClient(Request& req) {
    const qint64 pid = req.membership.portfolioId, cid = req.idParam("cid");
    client_records::client(pid, cid);
    const QJsonObject fields = client_records::validated(req.body, false);
    QStringList sets{"updated_at = ?"};
    QVariantList values{clock_text::now()};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        sets << it.key() + " = ?";
        values << it.value().toVariant();
    }
    values << cid << pid;
    sql::run("UPDATE clients SET " + sets.join(", ") + " WHERE id = ? AND portfolio_id = ?", values);
    return envelope::ok(QJsonObject{{"client", client_records::client(pid, cid)}}, "Client updated");
}

Reply deleteClient(Request& req) {
    const qint64 pid = req.membership.portfolioId, cid = req.idParam("cid");
    client_records::client(pid, cid);
    // A client with invoices or quotes stays: nothing that bills or was agreed may lose its client.
    if (const QString refusal = client_billing::deletionRefusal(cid); !refusal.isEmpty())
        throw HttpError{422, refusal, {}};
    try {
        sql::run("DELETE FROM clients WHERE id = ? AND portfolio_id = ?", {cid, pid});
    } catch (const DatabaseError&) { // an invoice or quote made for the client meanwhile holds it
        if (const QString refusal = client_billing::deletionRefusal(cid); !refusal.isEmpty())
            throw HttpError{422, refusal, {}};
        throw;
    }
    return envelope::ok(QJsonObject{{"id", cid}}, "Customer deleted successfully");
}

Reply overview(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const auto counts =
        sql::one("SELECT COUNT(*) AS total, SUM(CASE WHEN is_active = 1 THEN 1 ELSE 0 END) AS active "
                 "FROM clients WHERE portfolio_id = ?",
                 {pid});
    QJsonObject o = client_billing::overview(pid);
    o.insert("totals", QJsonObject{{"clients", counts->value("total").toInteger()}});
    o.insert("statuses", QJsonObject{{"active", counts->value("active").toInteger()}});
    return envelope::ok(o);
}

Reply details(Request& req) {
    return envelope::ok(client_records::details(req.membership.portfolioId, req.idParam("cid")));
}

qint64 balance(qint64 cid) {
    return sql::scalar("SELECT credit_balance_cents FROM clients WHERE id = ?", {cid}).toLongLong();
}

Reply credits(Request& req) {
    const qint64 cid = req.idParam("cid");
    client_records::client(req.membership.portfolioId, cid);
    const QJsonValue b = Money::fromCents(balance(cid)).toJson();
    return envelope::ok(QJsonObject{{"balance", b}, {"credits", b}});
}

Reply creditHistory(Request& req) {
    const qint64 cid = req.idParam("cid");
    client_records::client(req.membership.portfolioId, cid);
    ListQuery list(req, ListSpec{"e.id, e.type, e.amount_cents, e.balance_after_cents, e.notes, e.created_at",
                                 "client_credit_entries e",
                                 {},
                                 {{"newest", "e.id DESC"}},
                                 "newest",
                                 50,
                                 200});
    list.where("e.client_id = ?", {cid});
    const ListQuery::Page page = list.run([](const QJsonObject& r) {
        return QJsonObject{
            {"id", r.value("id")},
            {"type", r.value("type")},
            {"amount", Money::fromCents(r.value("amount_cents").toInteger()).toJson()},
            {"balance_after", Money::fromCents(r.value("balance_after_cents").toInteger()).toJson()},
            {"notes", r.value("notes")},
            {"date", r.value("created_at")},
            {"created_at", r.value("created_at")}};
    });
    return envelope::ok(
        QJsonObject{{"history", page.rows}, {"items", page.rows}, {"pagination", page.pagination()}});
}

Reply changeCredits(Request& req, bool adding) {
    const qint64 cid = req.idParam("cid");
    client_records::client(req.membership.portfolioId, cid);
    Validation v(req.body);
    const auto amount = v.money("amount");
    if (!v.hasErrors() && (!amount || amount->cents() <= 0))
        v.reject("amount", "The amount must be more than zero, with at most two decimals.");
    const QString notes = v.text("notes", 1000);
    v.check();
    const qint64 cents = amount->cents();
    sql::Transaction tx; // the balance and its history change together or not at all
    // The balance stays within the largest amount: an addition that would pass it is refused.
    const int changed =
        adding ? sql::run("UPDATE clients SET credit_balance_cents = credit_balance_cents + ? WHERE id = ? "
                          "AND credit_balance_cents <= ?",
                          {cents, cid, Money::kMaxCents - cents})
                     .numRowsAffected()
               : sql::run("UPDATE clients SET credit_balance_cents = credit_balance_cents - ? WHERE id = ? "
                          "AND credit_balance_cents >= ?",
                          {cents, cid, cents})
                     .numRowsAffected();
    if (changed != 1 && adding)
        throw validationError({{"amount", QJsonArray{"The balance may not pass " +
                                                     Money::fromCents(Money::kMaxCents).display() + "."}}});
    if (changed != 1) {
        const QString available = Money::fromCents(balance(cid)).plain();
        throw validationError(
            {{"amount", QJsonArray{"The amount is more than the available credit of " + available + "."}}},
            "Cannot remove more credit than the client has (" + available + " available).");
    }
    const qint64 after = balance(cid);
    sql::run("INSERT INTO client_credit_entries (client_id, type, amount_cents, balance_after_cents, notes, "
             "created_by, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {cid, adding ? "add" : "remove", cents, after, notes, req.caller.id, clock_text::now()});
    posting::newestClientCredit(cid, false);
    tx.commit();
    return envelope::ok(QJsonObject{{"balance", Money::fromCents(after).toJson()}},
                        adding ? "Credit added" : "Credit removed");
}

Reply payments(Request& req, const QString& listName, int defaultLimit) {
    const qint64 cid = req.idParam("cid");
    client_records::client(req.membership.portfolioId, cid);
    return envelope::ok(client_billing::payments(req, cid, listName, defaultLimit));
}

// Products and e-mail notifications of a client: none are kept yet.
Reply emptyPage(Request& req, const char* listName, int defaultLimit) {
    client_records::client(req.membership.portfolioId, req.idParam("cid"));
    ListQuery::Page none;
    none.page = positive(req.queryValue("page"), 1, 1000000);
    none.limit = positive(req.queryValue("limit"), defaultLimit, 500);
    return envelope::ok(
        QJsonObject{{listName, QJsonArray{}}, {"items", QJsonArray{}}, {"pagination", none.pagination()}});
}

// Client reports name the client and portfolio in the query.
Reply clientReport(Request& req, const QString& kind) {
    QueryReader query(req);
    const std::optional<qint64> cid = query.id("client_id");
    if (!cid && !query.hasErrors()) query.reject("client_id", "The client_id field is required.");
    query.check();
    const QJsonObject details = client_records::details(req.membership.portfolioId, *cid);
    if (kind == "overview") return envelope::ok(details);
    if (kind == "financial-summary") {
        const std::optional<QDate> from = query.date("start_date"), to = query.date("end_date");
        query.check();
        const QString fromText = from ? from->toString(Qt::ISODate) : QString(),
                      toText = to ? to->toString(Qt::ISODate) : QString();
        return envelope::ok(
            QJsonObject{{"client_id", *cid},
                        {"start_date", fromText},
                        {"end_date", toText},
                        {"financial_summary",
                         client_billing::summary(req.membership.portfolioId, *cid, fromText, toText)}});
    }
    if (kind == "timeline")
        return envelope::ok(QJsonObject{
            {"client_id", *cid}, {"timeline", client_billing::timeline(req.membership.portfolioId, *cid)}});
    QString format = query.oneOf("format", {"json", "csv"});
    query.check();
    if (format.isEmpty()) format = "json";
    return envelope::ok(QJsonObject{{"format", format}, {"report", details}});
}

Reply projectPerformance(Request& req) {
    bool ok = false;
    const qint64 projectId = req.queryValue("project_id").toLongLong(&ok);
    if (!ok || projectId <= 0)
        throw validationError({{"project_id", QJsonArray{"The project_id field is required."}}});
    throw HttpError{404, "Project not found", {}}; // no projects are kept yet
}

} // namespace

void registerClientRoutes(Router& router) {
    const QString base = "/portfolios/:pid/clients";
    addRecordRoutes(router, {base, "clientcontroller", "cid", listClients, createClient, showClient,
                             updateClient, deleteClient});
    router.add("GET", base + "/overview", Access::portfolio("clientcontroller.overview"), overview);
    router.add("GET", base + "/:cid/details", Access::portfolio("clientcontroller.show"), details);
    router.add("GET", base + "/:cid/credits", Access::portfolio("clientcontroller.getcredits"), credits);
    router.add("GET", base + "/:cid/credits/history", Access::portfolio("clientcontroller.getcredits"),
               creditHistory);
    router.add("POST", base + "/:cid/credits/add", Access::portfolio("clientcontroller.addcredits"),
               [](Request& r) { return changeCredits(r, true); });
    router.add("POST", base + "/:cid/credits/remove", Access::portfolio("clientcontroller.removecredits"),
               [](Request& r) { return changeCredits(r, false); });
    router.add("GET", base + "/:cid/payment-transactions", Access::portfolio("clientcontroller.getpayments"),
               [](Request& r) { return payments(r, "transactions", 100); });
    router.add("GET", base + "/:cid/payments", Access::portfolio("clientcontroller.getpayments"),
               [](Request& r) { return payments(r, "payments", 20); });
    router.add("GET", base + "/:cid/products", Access::portfolio("clientcontroller.getproducts"),
               [](Request& r) { return emptyPage(r, "products", 50); });
    router.add("GET", base + "/:cid/email-notifications",
               Access::portfolio("clientcontroller.getemailnotifications"),
               [](Request& r) { return emptyPage(r, "notifications", 50); });
    for (const char* kind : {"overview", "financial-summary", "timeline", "export"})
        router.add("GET", QStringLiteral("/client-reports/%1").arg(kind),
                   Access::portfolio("reportcontroller.clients"),
                   [kind = QString(kind)](Request& r) { return clientReport(r, kind); });
    router.add("GET", "/client-reports/project-performance", Access::portfolio("reportcontroller.projects"),
               projectPerformance);
}
