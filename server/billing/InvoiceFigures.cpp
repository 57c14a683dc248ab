#include "InvoiceFigures.h"

#include "InvoiceRecords.h"
#include "Money.h"
#include "storage/Database.h"

#include <QDate>
#include <QLocale>
#include <QTimeZone>

namespace invoice_figures {
namespace {

// Sums arrive as integers (SQLite) or numeric text (PostgreSQL).
qint64 cents(const QJsonValue& v) {
    return v.isString() ? v.toString().toLongLong() : v.toInteger();
}
QString amount(qint64 c) {
    return Money::fromCents(c).plain();
}

} // namespace

QJsonObject portfolioSummary(qint64 pid) {
    const QDateTime now = invoice_records::localNow(pid);
    const QString today = now.date().toString("yyyy-MM-dd");
    const QDate monthStart(now.date().year(), now.date().month(), 1);
    // Each invoice once, with whether it is shown overdue; then every figure in one pass.
    const auto r = sql::one(
        QStringLiteral(
            "SELECT COUNT(*) AS n, "
            "COALESCE(SUM(CASE WHEN status <> 'draft' THEN paid_cents - credited_cents ELSE 0 END), 0) AS "
            "revenue, "
            "COALESCE(SUM(CASE WHEN status = 'paid' THEN total_cents ELSE 0 END), 0) AS paid_total, "
            "COALESCE(SUM(CASE WHEN status NOT IN ('paid', 'draft') THEN total_cents - paid_cents ELSE 0 "
            "END), 0) AS outstanding, "
            "COALESCE(SUM(CASE WHEN od = 1 THEN total_cents - paid_cents ELSE 0 END), 0) AS overdue_owed, "
            "COALESCE(SUM(CASE WHEN od = 1 THEN total_cents ELSE 0 END), 0) AS overdue_total, "
            "COALESCE(SUM(od), 0) AS overdue_count, "
            "COALESCE(SUM(CASE WHEN status = 'paid' THEN 1 ELSE 0 END), 0) AS paid_count, "
            "COALESCE(SUM(CASE WHEN status = 'draft' AND od = 0 THEN 1 ELSE 0 END), 0) AS draft_count, "
            "COALESCE(SUM(CASE WHEN status = 'draft' AND od = 0 THEN total_cents ELSE 0 END), 0) AS "
            "draft_total, "
            "COALESCE(SUM(CASE WHEN status = 'sent' AND od = 0 AND paid_cents = 0 THEN 1 ELSE 0 END), 0) AS "
            "sent_count, "
            "COALESCE(SUM(CASE WHEN status = 'sent' AND od = 0 AND paid_cents = 0 THEN total_cents ELSE 0 "
            "END), "
            "0) AS sent_total, "
            "COALESCE(SUM(CASE WHEN status = 'pending' AND od = 0 AND paid_cents = 0 THEN 1 ELSE 0 END), 0) "
            "AS "
            "pending_count, "
            "COALESCE(SUM(CASE WHEN status = 'pending' AND od = 0 AND paid_cents = 0 THEN total_cents ELSE 0 "
            "END), 0) AS pending_total, "
            "COALESCE(SUM(CASE WHEN status IN ('sent', 'pending') AND od = 0 AND paid_cents > 0 THEN 1 ELSE "
            "0 "
            "END), 0) AS part_count, "
            "COALESCE(SUM(CASE WHEN status IN ('sent', 'pending') AND od = 0 AND paid_cents > 0 THEN "
            "total_cents ELSE 0 END), 0) AS part_total "
            "FROM (SELECT i.status, i.total_cents, i.paid_cents, i.credited_cents, CASE WHEN %1 THEN 1 ELSE "
            "0 END AS od "
            "FROM invoices i WHERE i.portfolio_id = ?) x")
            .arg(invoice_records::overdueCondition()),
        {today, pid});
    // Paid this month is what came in this month, by the payments' dates, part-payments included.
    const qint64 month = cents(
        sql::scalar("SELECT COALESCE(SUM(p.amount_cents), 0) FROM invoice_payments p "
                    "JOIN invoices i ON i.id = p.invoice_id WHERE p.portfolio_id = ? "
                    "AND i.status <> 'draft' AND p.payment_date >= ? AND "
                    "p.payment_date < ?",
                    {pid, monthStart.toString("yyyy-MM-dd"), monthStart.addMonths(1).toString("yyyy-MM-dd")})
            .toJsonValue());

    const qint64 received = cents(r->value("revenue")), overdueTotal = cents(r->value("overdue_total"));
    const qint64 paidTotal = cents(r->value("paid_total"));
    const auto count = [&](const char* c, qint64 total) {
        return QJsonObject{{"count", cents(r->value(c))}, {"amount", amount(total)}};
    };
    const QJsonObject statusCounts{{"paid", count("paid_count", paidTotal)},
                                   {"overdue", count("overdue_count", overdueTotal)},
                                   {"draft", count("draft_count", cents(r->value("draft_total")))},
                                   {"sent", count("sent_count", cents(r->value("sent_total")))},
                                   {"partially_paid", count("part_count", cents(r->value("part_total")))},
                                   {"pending", count("pending_count", cents(r->value("pending_total")))}};

    // The monthly chart: invoices of this year by issue date (else creation date), paid or not.
    const int year = now.date().year();
    QList<qint64> paid(12, 0), unpaid(12, 0);
    const QString day = "COALESCE(NULLIF(i.issue_date, ''), SUBSTR(i.created_at, 1, 10))";
    for (const QJsonValue& v : sql::all(
             QStringLiteral("SELECT SUBSTR(%1, 6, 2) AS m, CASE WHEN i.status = 'paid' THEN 1 ELSE 0 END "
                            "AS p, COALESCE(SUM(i.total_cents), 0) AS total FROM invoices i WHERE "
                            "i.portfolio_id = ? AND %1 >= ? AND %1 < ? GROUP BY SUBSTR(%1, 6, 2), "
                            "CASE WHEN i.status = 'paid' THEN 1 ELSE 0 END")
                 .arg(day),
             {pid, QStringLiteral("%1-01-01").arg(year), QStringLiteral("%1-01-01").arg(year + 1)})) {
        const QJsonObject m = v.toObject();
        const int month = m.value("m").toString().toInt();
        if (month < 1 || month > 12) continue;
        (m.value("p").toInteger() == 1 ? paid : unpaid)[month - 1] += cents(m.value("total"));
    }
    QJsonArray monthly;
    const QLocale english(QLocale::English);
    for (int i = 0; i < 12; ++i)
        monthly.append(QJsonObject{{"month", english.monthName(i + 1, QLocale::ShortFormat)},
                                   {"paid", amount(paid[i])},
                                   {"unpaid", amount(unpaid[i])}});

    // The ring by the same rule: what came in, what is owed late, and what is owed not yet due.
    const qint64 overdueOwed = cents(r->value("overdue_owed")), outstanding = cents(r->value("outstanding"));
    return QJsonObject{{"figures", QJsonObject{{"total_revenue", amount(received)},
                                               {"paid_this_month", amount(month)},
                                               {"outstanding", amount(cents(r->value("outstanding")))},
                                               {"overdue", amount(cents(r->value("overdue_owed")))}}},
                       {"status_counts", statusCounts},
                       {"status_amounts", QJsonObject{{"paid", amount(received)},
                                                      {"overdue", amount(overdueOwed)},
                                                      {"unpaid", amount(outstanding - overdueOwed)}}},
                       {"monthly", monthly},
                       {"year", year},
                       {"invoice_count", cents(r->value("n"))}};
}

QJsonObject portfolioStats(qint64 pid) {
    const QJsonObject s = portfolioSummary(pid);
    const QJsonObject f = s.value("figures").toObject();
    return QJsonObject{{"total_invoices", s.value("invoice_count")},
                       {"total_revenue", f.value("total_revenue")},
                       {"pending_amount", f.value("outstanding")},
                       {"overdue_amount", f.value("overdue")}};
}

QJsonArray recentActivity(qint64 pid) {
    QJsonArray activity;
    for (const QJsonValue& v : sql::all(
             "SELECT * FROM (SELECT i.id, 'invoice' AS type, i.invoice_number AS reference, i.total_cents AS "
             "cents, "
             "i.created_at FROM invoices i WHERE i.portfolio_id = ? UNION ALL SELECT c.id, 'client' AS type, "
             "TRIM(c.first_name || ' ' || c.last_name) AS reference, NULL AS cents, c.created_at FROM "
             "clients c WHERE "
             "c.portfolio_id = ?) a ORDER BY created_at DESC, id DESC LIMIT 10",
             {pid, pid})) {
        const QJsonObject a = v.toObject();
        QJsonObject entry{{"id", a.value("id")},
                          {"type", a.value("type")},
                          {"reference", a.value("reference")},
                          {"created_at", a.value("created_at")}};
        if (!a.value("cents").isNull()) entry.insert("amount", amount(cents(a.value("cents"))));
        activity.append(entry);
    }
    return activity;
}

QString portfolioListColumns(const QString& portfolioColumn) {
    return "(SELECT COUNT(*) FROM invoices counted WHERE counted.portfolio_id = " + portfolioColumn +
           ") AS invoice_count, (SELECT COALESCE(SUM(paid.paid_cents - paid.credited_cents), 0) FROM "
           "invoices paid WHERE "
           "paid.portfolio_id = " +
           portfolioColumn + " AND paid.status <> 'draft') AS revenue_cents";
}

QString revenue(const QJsonObject& row) {
    return amount(cents(row.value("revenue_cents")));
}

} // namespace invoice_figures
