#include "ClientBilling.h"

#include "InvoiceRecords.h"
#include "Money.h"
#include "http/ListQuery.h"
#include "storage/Database.h"

#include <QDate>
#include <algorithm>

namespace client_billing {
namespace {

// Sums arrive as integers (SQLite) or numeric text (PostgreSQL).
qint64 cents(const QJsonValue& v) {
    return v.isString() ? v.toString().toLongLong() : v.toInteger();
}
QString amount(qint64 c) {
    return Money::fromCents(c).plain();
}
QString amount(const QJsonValue& v) {
    return amount(cents(v));
}

const QString kBilled = QStringLiteral("i.status <> 'draft'");
const QString kOwed = QStringLiteral("i.status NOT IN ('draft', 'paid')");
// The day an invoice counts from: its issue date, else the day it was made.
const QString kDay = QStringLiteral("COALESCE(NULLIF(i.issue_date, ''), SUBSTR(i.created_at, 1, 10))");

QString clientName(const QJsonObject& c) {
    const QString name = (c.value("first_name").toString() + ' ' + c.value("last_name").toString()).trimmed();
    return name.isEmpty() ? c.value("company").toString() : name;
}

// Recency, frequency and monetary value, with a plain segment name.
QJsonObject rfm(const QJsonObject& row, const QString& today) {
    const qint64 frequency = cents(row.value("invoice_count"));
    const QDate last = QDate::fromString(row.value("last_invoice").toString(), "yyyy-MM-dd");
    const qint64 recency = last.isValid() ? last.daysTo(QDate::fromString(today, "yyyy-MM-dd")) : -1;
    QString segment = "new";
    if (frequency > 0) {
        if (recency <= 30 && frequency >= 3)
            segment = "champion";
        else if (recency <= 90)
            segment = "active";
        else if (recency <= 180)
            segment = "at_risk";
        else
            segment = "lost";
    }
    return QJsonObject{{"recency_days", recency >= 0 ? QJsonValue(recency) : QJsonValue::Null},
                       {"frequency", frequency},
                       {"monetary", amount(row.value("billed_cents"))},
                       {"segment", segment}};
}

} // namespace

// The figures are kept per client by the database (client_figures, see its migration) with the
// same rules as kBilled and kOwed: drafts are not billed, and what is owed is total less paid on
// invoices that are neither draft nor paid.
QString billedCents() {
    return QStringLiteral(
        "COALESCE((SELECT f.billed_cents FROM client_figures f WHERE f.client_id = c.id), 0)");
}

QString figureColumns() {
    return QStringLiteral(
        "COALESCE(f.billed_cents, 0) AS billed_cents, COALESCE(f.owed_cents, 0) AS owed_cents, "
        "COALESCE(f.invoice_count, 0) AS invoice_count, f.last_invoice AS last_invoice");
}

QString figuresJoin() {
    return QStringLiteral("LEFT JOIN client_figures f ON f.client_id = c.id");
}

const QStringList& figureKeys() {
    static const QStringList keys = {"billed_cents", "owed_cents", "invoice_count", "last_invoice"};
    return keys;
}

FigurePlan figurePlan(const sql::RowShape& shape) {
    FigurePlan plan;
    for (const QString& key : figureKeys())
        plan.columns << shape.column(key);
    return plan;
}

void writeFigures(JsonText& out, const sql::Row& row, const FigurePlan& plan, bool withRfm,
                  const QString& today) {
    static const QByteArray billed = JsonText::keyText(u"total_billed"),
                            owed = JsonText::keyText(u"outstanding"),
                            count = JsonText::keyText(u"invoice_count"), rfmKey = JsonText::keyText(u"rfm");
    // Sums arrive as integers (SQLite) or numeric text (PostgreSQL); both read as whole numbers.
    out.writtenKey(billed).string(amount(row.value(plan.columns[0]).toLongLong()));
    out.writtenKey(owed).string(amount(row.value(plan.columns[1]).toLongLong()));
    out.writtenKey(count).number(row.value(plan.columns[2]).toLongLong());
    if (withRfm) {
        QJsonObject figures;
        for (int i = 0; i < figureKeys().size(); ++i)
            figures.insert(figureKeys()[i], QJsonValue::fromVariant(row.value(plan.columns[i])));
        out.writtenKey(rfmKey).value(rfm(figures, today));
    }
}

QJsonObject overview(qint64 pid) {
    const QDate today = QDate::fromString(invoice_records::today(pid), "yyyy-MM-dd");
    const auto ago = [&](int days) { return today.addDays(-days).toString("yyyy-MM-dd"); };
    const auto r = sql::one(
        QStringLiteral(
            "SELECT COALESCE(SUM(CASE WHEN %1 THEN i.total_cents ELSE 0 END), 0) AS billed, "
            "COALESCE(SUM(CASE WHEN %2 THEN i.total_cents - i.paid_cents ELSE 0 END), 0) AS owed, "
            "COALESCE(SUM(CASE WHEN %2 AND %3 >= ? THEN i.total_cents - i.paid_cents ELSE 0 END), 0) AS a30, "
            "COALESCE(SUM(CASE WHEN %2 AND %3 < ? AND %3 >= ? THEN i.total_cents - i.paid_cents ELSE 0 END), "
            "0) AS a60, "
            "COALESCE(SUM(CASE WHEN %2 AND %3 < ? AND %3 >= ? THEN i.total_cents - i.paid_cents ELSE 0 END), "
            "0) AS a90, "
            "COALESCE(SUM(CASE WHEN %2 AND %3 < ? THEN i.total_cents - i.paid_cents ELSE 0 END), 0) AS older "
            "FROM invoices i WHERE i.portfolio_id = ?")
            .arg(kBilled, kOwed, kDay),
        {ago(30), ago(30), ago(60), ago(60), ago(90), ago(90), pid});
    QJsonArray top;
    for (const QJsonValue& v : sql::all(
             "SELECT c.id, c.first_name, c.last_name, c.company, " + figureColumns() + " FROM clients c " +
                 figuresJoin() +
                 " WHERE c.portfolio_id = ? AND f.billed_cents > 0 ORDER BY f.billed_cents DESC, c.id ASC "
                 "LIMIT 5",
             {pid})) {
        const QJsonObject c = v.toObject();
        top.append(QJsonObject{{"id", c.value("id")},
                               {"name", clientName(c)},
                               {"company", c.value("company")},
                               {"billed", amount(c.value("billed_cents"))},
                               {"outstanding", amount(c.value("owed_cents"))}});
    }
    return QJsonObject{{"financials", QJsonObject{{"billed_total", amount(r->value("billed"))},
                                                  {"outstanding_total", amount(r->value("owed"))}}},
                       {"aging", QJsonObject{{"0-30 days", amount(r->value("a30"))},
                                             {"31-60 days", amount(r->value("a60"))},
                                             {"61-90 days", amount(r->value("a90"))},
                                             {"90+ days", amount(r->value("older"))}}},
                       {"top", QJsonObject{{"clients", top}}}};
}

QJsonArray invoices(qint64 pid, qint64 cid) {
    QJsonArray rows;
    for (const QJsonValue& v :
         sql::all(QStringLiteral(
                      "SELECT i.id, i.invoice_number, i.issue_date, i.due_date, i.total_cents, "
                      "i.paid_cents, i.currency, CASE WHEN %1 THEN 'overdue' ELSE i.status END AS shown "
                      "FROM invoices i WHERE i.client_id = ? AND i.portfolio_id = ? "
                      "ORDER BY i.issue_date DESC, i.id DESC")
                      .arg(invoice_records::overdueCondition()),
                  {invoice_records::today(pid), cid, pid})) {
        const QJsonObject i = v.toObject();
        rows.append(QJsonObject{{"id", i.value("id")},
                                {"invoice_number", i.value("invoice_number")},
                                {"number", i.value("invoice_number")},
                                {"issue_date", i.value("issue_date")},
                                {"due_date", i.value("due_date")},
                                {"total_amount", amount(i.value("total_cents"))},
                                {"amount_paid", amount(i.value("paid_cents"))},
                                {"currency", i.value("currency")},
                                {"status", i.value("shown")}});
    }
    return rows;
}

QJsonObject summary(qint64 pid, qint64 cid, const QString& from, const QString& to) {
    QString within;
    QVariantList binds{invoice_records::today(pid), cid, pid};
    if (!from.isEmpty()) {
        within += " AND " + kDay + " >= ?";
        binds << from;
    }
    if (!to.isEmpty()) {
        within += " AND " + kDay + " <= ?";
        binds << to;
    }
    const auto r = sql::one(
        QStringLiteral(
            "SELECT COUNT(*) AS n, "
            "COALESCE(SUM(CASE WHEN status <> 'draft' THEN total_cents ELSE 0 END), 0) AS billed, "
            "COALESCE(SUM(paid_cents - credited_cents), 0) AS received, "
            "COALESCE(SUM(CASE WHEN status NOT IN ('draft', 'paid') THEN total_cents - paid_cents ELSE 0 "
            "END), 0) AS owed, "
            "COALESCE(SUM(CASE WHEN status = 'paid' THEN 1 ELSE 0 END), 0) AS paid_n, "
            "COALESCE(SUM(CASE WHEN status = 'paid' THEN total_cents ELSE 0 END), 0) AS paid_c, "
            "COALESCE(SUM(CASE WHEN od = 1 THEN 1 ELSE 0 END), 0) AS overdue_n, "
            "COALESCE(SUM(CASE WHEN od = 1 THEN total_cents ELSE 0 END), 0) AS overdue_c, "
            "COALESCE(SUM(CASE WHEN status = 'draft' AND od = 0 THEN 1 ELSE 0 END), 0) AS draft_n, "
            "COALESCE(SUM(CASE WHEN status = 'draft' AND od = 0 THEN total_cents ELSE 0 END), 0) AS draft_c, "
            "COALESCE(SUM(CASE WHEN status IN ('sent', 'pending') AND od = 0 THEN 1 ELSE 0 END), 0) AS "
            "pending_n, "
            "COALESCE(SUM(CASE WHEN status IN ('sent', 'pending') AND od = 0 THEN total_cents ELSE 0 END), "
            "0) AS pending_c, "
            "MAX(created_at) AS last_invoice "
            "FROM (SELECT i.*, CASE WHEN %1 THEN 1 ELSE 0 END AS od FROM invoices i WHERE i.client_id = ? "
            "AND "
            "i.portfolio_id = ?%2) x")
            .arg(invoice_records::overdueCondition(), within),
        binds);
    const QVariant lastPayment = sql::scalar(
        "SELECT MAX(payment_date) FROM invoice_payments WHERE client_id = ? AND UPPER(status) = 'COMPLETE'",
        {cid});
    const auto count = [&](const char* n, const char* c) {
        return QJsonObject{{"count", cents(r->value(n))}, {"amount", amount(r->value(c))}};
    };
    return QJsonObject{
        {"totals", QJsonObject{{"gross_billed", amount(r->value("billed"))},
                               {"billed_paid", amount(r->value("received"))},
                               {"outstanding", amount(r->value("owed"))}}},
        {"counts", QJsonObject{{"total_invoices", cents(r->value("n"))},
                               {"paid", count("paid_n", "paid_c")},
                               {"pending", count("pending_n", "pending_c")},
                               {"draft", count("draft_n", "draft_c")},
                               {"overdue", count("overdue_n", "overdue_c")}}},
        {"dates", QJsonObject{{"last_invoice", r->value("last_invoice")},
                              {"last_payment", lastPayment.isNull() ? QJsonValue::Null
                                                                    : QJsonValue(lastPayment.toString())}}}};
}

QJsonArray timeline(qint64 pid, qint64 cid) {
    QList<QJsonObject> events;
    const auto add = [&](const QString& statement, const QString& type, const QString& title) {
        for (const QJsonValue& v : sql::all(statement, {cid, pid})) {
            const QJsonObject r = v.toObject();
            QJsonObject e{{"id", r.value("id")},
                          {"type", type},
                          {"date", r.value("created_at")},
                          {"created_at", r.value("created_at")},
                          {"reference", r.value("reference")},
                          {"title", title.arg(r.value("reference").toString())}};
            if (r.contains("cents")) e.insert("amount", amount(r.value("cents")));
            if (r.contains("status")) e.insert("status", r.value("status"));
            events << e;
        }
    };
    add("SELECT c.id, c.created_at, c.client_number AS reference FROM clients c WHERE c.id = ? AND "
        "c.portfolio_id = ?",
        "client", "Became a client (%1)");
    add("SELECT i.id, i.created_at, i.invoice_number AS reference, i.total_cents AS cents, i.status FROM "
        "invoices i "
        "WHERE i.client_id = ? AND i.portfolio_id = ?",
        "invoice", "Invoice %1");
    add("SELECT p.id, p.created_at, p.transaction_ref AS reference, p.amount_cents AS cents, p.status FROM "
        "invoice_payments p "
        "WHERE p.client_id = ? AND p.portfolio_id = ?",
        "payment", "Payment %1");
    add("SELECT e.id, e.created_at, e.type AS reference, e.amount_cents AS cents FROM client_credit_entries "
        "e JOIN clients c ON "
        "c.id = e.client_id WHERE e.client_id = ? AND c.portfolio_id = ?",
        "credit", "Credit: %1");
    std::stable_sort(events.begin(), events.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value("created_at").toString() > b.value("created_at").toString();
    });
    QJsonArray out;
    for (const QJsonObject& e : events)
        out.append(e);
    return out;
}

QString deletionRefusal(qint64 cid) {
    if (sql::scalar("SELECT id FROM invoices WHERE client_id = ? LIMIT 1", {cid}).isValid())
        return QStringLiteral("Customers with existing invoices cannot be deleted.");
    if (sql::scalar("SELECT id FROM quotes WHERE client_id = ? LIMIT 1", {cid}).isValid())
        return QStringLiteral("Customers with existing quotes cannot be deleted. Mark the customer inactive "
                              "instead.");
    return {};
}

QJsonObject payments(const Request& request, qint64 cid, const QString& listName, int defaultLimit) {
    ListQuery list(request, ListSpec{"p.*, i.invoice_number",
                                     "invoice_payments p JOIN invoices i ON i.id = p.invoice_id",
                                     {},
                                     {{"created_at DESC", "p.created_at DESC, p.id DESC"}},
                                     "created_at DESC",
                                     defaultLimit,
                                     500});
    list.where("p.client_id = ?", {cid});
    const ListQuery::Page page = list.run(invoice_records::paymentJson);
    return QJsonObject{{listName, page.rows}, {"items", page.rows}, {"pagination", page.pagination()}};
}

} // namespace client_billing
