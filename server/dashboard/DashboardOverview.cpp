#include "DashboardOverview.h"

#include "Money.h"
#include "billing/InvoiceRecords.h"
#include "core/Clock.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>
#include <QMap>

namespace dashboard {
namespace {

// Sums arrive as integers (SQLite) or numeric text (PostgreSQL).
qint64 cents(const QJsonValue& v) {
    return v.isString() ? v.toString().toLongLong() : v.toInteger();
}
QString amount(qint64 c) {
    return Money::fromCents(c).plain();
}
QString day(const QDate& d) {
    return d.toString("yyyy-MM-dd");
}

// The day an invoice counts from: its issue date, else the day it was made.
const QString kInvoiceDay = QStringLiteral("COALESCE(NULLIF(i.issue_date, ''), SUBSTR(i.created_at, 1, 10))");

// Every invoice once, with whether it is past due; then every figure in one pass.
// Overdue is counted among issued invoices only: a draft owes nothing yet.
QJsonObject invoiceFigures(qint64 pid, const QString& today) {
    const auto r = sql::one(
        QStringLiteral(
            "SELECT COALESCE(SUM(CASE WHEN status <> 'draft' THEN 1 ELSE 0 END), 0) AS issued_n, "
            "COALESCE(SUM(CASE WHEN status <> 'draft' THEN total_cents ELSE 0 END), 0) AS billed, "
            "COALESCE(SUM(CASE WHEN status <> 'draft' THEN paid_cents - credited_cents ELSE 0 END), 0) AS "
            "received, "
            "COALESCE(SUM(CASE WHEN status NOT IN ('draft', 'paid') THEN total_cents - paid_cents ELSE 0 "
            "END), 0) AS owed, "
            "COALESCE(SUM(CASE WHEN status = 'paid' THEN 1 ELSE 0 END), 0) AS paid_n, "
            "COALESCE(SUM(CASE WHEN status = 'paid' THEN total_cents ELSE 0 END), 0) AS paid_c, "
            "COALESCE(SUM(CASE WHEN status <> 'draft' AND od = 1 THEN 1 ELSE 0 END), 0) AS overdue_n, "
            "COALESCE(SUM(CASE WHEN status <> 'draft' AND od = 1 THEN total_cents - paid_cents ELSE 0 END), "
            "0) AS overdue_c, "
            "COALESCE(SUM(CASE WHEN status = 'sent' AND od = 0 THEN 1 ELSE 0 END), 0) AS sent_n, "
            "COALESCE(SUM(CASE WHEN status = 'sent' AND od = 0 THEN total_cents - paid_cents ELSE 0 END), 0) "
            "AS sent_c, "
            "COALESCE(SUM(CASE WHEN status = 'pending' AND od = 0 THEN 1 ELSE 0 END), 0) AS pending_n, "
            "COALESCE(SUM(CASE WHEN status = 'pending' AND od = 0 THEN total_cents - paid_cents ELSE 0 END), "
            "0) AS pending_c, "
            "COALESCE(SUM(CASE WHEN status = 'draft' THEN 1 ELSE 0 END), 0) AS draft_n, "
            "COALESCE(SUM(CASE WHEN status = 'draft' THEN total_cents ELSE 0 END), 0) AS draft_c "
            "FROM (SELECT i.status, i.total_cents, i.paid_cents, i.credited_cents, CASE WHEN %1 THEN 1 ELSE "
            "0 END AS od "
            "FROM invoices i WHERE i.portfolio_id = ?) x")
            .arg(invoice_records::overdueCondition()),
        {today, pid});
    return *r;
}

QJsonArray recentInvoices(qint64 pid, const QString& today) {
    QJsonArray out;
    for (const QJsonValue& v :
         sql::all(QStringLiteral("SELECT i.id, i.invoice_number, i.status, i.total_cents, i.created_at, "
                                 "CASE WHEN i.status <> 'draft' AND %1 THEN 1 ELSE 0 END AS od FROM "
                                 "invoices i WHERE i.portfolio_id = ? ORDER BY i.created_at DESC, i.id DESC "
                                 "LIMIT 6")
                      .arg(invoice_records::overdueCondition()),
                  {today, pid})) {
        const QJsonObject i = v.toObject();
        out.append(QJsonObject{
            {"id", i.value("id")},
            {"invoice_number", i.value("invoice_number")},
            {"status", cents(i.value("od")) == 1 ? QStringLiteral("overdue") : i.value("status").toString()},
            {"total_amount", amount(cents(i.value("total_cents")))},
            {"created_at", i.value("created_at")}});
    }
    return out;
}

// Newest by the day the money came in, as the activity feed places them.
QJsonArray recentPayments(qint64 pid) {
    QJsonArray out;
    for (const QJsonValue& v :
         sql::all("SELECT p.id, p.amount_cents, p.payment_method, p.payment_date, p.created_at, "
                  "i.invoice_number FROM invoice_payments p JOIN invoices i ON i.id = p.invoice_id "
                  "WHERE p.portfolio_id = ? AND p.status = 'COMPLETE' "
                  "ORDER BY p.payment_date DESC, p.created_at DESC, p.id DESC LIMIT 6",
                  {pid})) {
        const QJsonObject p = v.toObject();
        out.append(QJsonObject{{"id", p.value("id")},
                               {"amount", amount(cents(p.value("amount_cents")))},
                               {"payment_method", p.value("payment_method")},
                               {"invoice_number", p.value("invoice_number")},
                               {"payment_date", p.value("payment_date")},
                               {"created_at", p.value("created_at")}});
    }
    return out;
}

QJsonArray recentClients(qint64 pid) {
    QJsonArray out;
    for (const QJsonValue& v :
         sql::all("SELECT id, first_name, last_name, company, created_at FROM clients WHERE portfolio_id = ? "
                  "ORDER BY created_at DESC, id DESC LIMIT 6",
                  {pid}))
        out.append(v);
    return out;
}

} // namespace

QJsonObject overview(qint64 pid) {
    const QDateTime now = invoice_records::localNow(pid);
    const QDate today = now.date();
    const QString todayText = day(today);
    const int year = today.year();

    const QJsonObject inv = invoiceFigures(pid, todayText);
    const auto count = [&](const char* n, const char* c) {
        return QJsonObject{{"count", cents(inv.value(n))}, {"amount", amount(cents(inv.value(c)))}};
    };

    // Money received, by month; today's apart. Every later figure of revenue
    // and payments is read from these few rows.
    QMap<QString, qint64> byMonth; // "YYYY-MM" → cents
    qint64 todayCents = 0;
    for (const QJsonValue& v :
         sql::all("SELECT SUBSTR(payment_date, 1, 7) AS m, COALESCE(SUM(amount_cents), 0) AS c, "
                  "COALESCE(SUM(CASE WHEN payment_date = ? THEN amount_cents ELSE 0 END), 0) AS d "
                  "FROM invoice_payments WHERE portfolio_id = ? AND status = 'COMPLETE' "
                  "GROUP BY SUBSTR(payment_date, 1, 7)",
                  {todayText, pid})) {
        const QJsonObject m = v.toObject();
        byMonth[m.value("m").toString()] += cents(m.value("c"));
        todayCents += cents(m.value("d"));
    }
    const QString thisMonth = today.toString("yyyy-MM"), yearPrefix = QString::number(year) + '-',
                  firstShown = today.addMonths(-23).toString("yyyy-MM");
    qint64 allTime = 0, thisYear = 0;
    QJsonObject currentYear;
    for (int m = 1; m <= 12; ++m)
        currentYear.insert(QString::number(m), amount(0));
    QJsonArray lastMonths;
    for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it) {
        allTime += it.value();
        if (it.key().startsWith(yearPrefix)) {
            thisYear += it.value();
            currentYear.insert(QString::number(it.key().mid(5, 2).toInt()), amount(it.value()));
        }
        if (it.key() >= firstShown && it.key() <= thisMonth)
            lastMonths.append(QJsonObject{{"month", it.key()}, {"revenue", amount(it.value())}});
    }
    const QString monthCents = amount(byMonth.value(thisMonth));

    const auto clients = sql::one(
        "SELECT COUNT(*) AS n, COALESCE(SUM(CASE WHEN created_at >= ? THEN 1 ELSE 0 END), 0) AS new30 "
        "FROM clients WHERE portfolio_id = ?",
        {clock_text::at(QDateTime::currentDateTimeUtc().addDays(-30)), pid});
    // Active: billed or paid within the last 90 days.
    const QString since90 = day(today.addDays(-90));
    const qint64 active =
        sql::scalar(QStringLiteral(
                        "SELECT COUNT(*) FROM (SELECT i.client_id FROM invoices i WHERE i.portfolio_id = ? "
                        "AND i.status <> 'draft' AND %1 >= ? UNION SELECT p.client_id FROM "
                        "invoice_payments p WHERE p.portfolio_id = ? AND p.status = 'COMPLETE' AND "
                        "p.payment_date >= ?) a")
                        .arg(kInvoiceDay),
                    {pid, since90, pid, since90})
            .toLongLong();

    return QJsonObject{
        {"totals", QJsonObject{{"invoices", cents(inv.value("issued_n"))},
                               {"clients", cents(clients->value("n"))},
                               {"projects", 0}}},
        {"financials", QJsonObject{{"billed_total", amount(cents(inv.value("billed")))},
                                   {"paid_total", amount(cents(inv.value("received")))},
                                   {"outstanding_total", amount(cents(inv.value("owed")))},
                                   {"overdue_amount", amount(cents(inv.value("overdue_c")))}}},
        {"invoices", QJsonObject{{"by_status", QJsonObject{{"draft", count("draft_n", "draft_c")},
                                                           {"sent", count("sent_n", "sent_c")},
                                                           {"pending", count("pending_n", "pending_c")},
                                                           {"paid", count("paid_n", "paid_c")},
                                                           {"overdue", count("overdue_n", "overdue_c")}}}}},
        {"payments", QJsonObject{{"this_month", monthCents}, {"by_month_current_year", currentYear}}},
        {"clients", QJsonObject{{"active_90d", active}, {"new_30d", cents(clients->value("new30"))}}},
        {"projects", QJsonObject{{"active", 0}}},
        {"tasks", QJsonObject{{"pending", 0}, {"total", 0}, {"completed", 0}, {"overdue", 0}}},
        {"revenue", QJsonObject{{"today", amount(todayCents)},
                                {"this_month", monthCents},
                                {"this_year", amount(thisYear)},
                                {"all_time", amount(allTime)},
                                {"by_month", lastMonths}}},
        {"recent", QJsonObject{{"invoices", recentInvoices(pid, todayText)},
                               {"payments", recentPayments(pid)},
                               {"tasks", QJsonArray{}},
                               {"clients", recentClients(pid)}}},
        {"year", year},
        {"today", todayText}};
}

} // namespace dashboard
