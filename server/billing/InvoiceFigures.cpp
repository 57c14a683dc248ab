#include "InvoiceFigures.h"

#include "InvoiceRecords.h"
#include "Money.h"
#include "core/Clock.h"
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
    const QString from = clock_text::at(QDateTime(monthStart, QTime(0, 0), now.timeZone()));
    const QString to = clock_text::at(QDateTime(monthStart.addMonths(1), QTime(0, 0), now.timeZone()));
    // Each invoice once, with whether it is shown overdue; then every figure in one pass.
    const auto r = sql::one(
        QStringLiteral(
            "SELECT COUNT(*) AS n, "
            "COALESCE(SUM(CASE WHEN status = 'paid' THEN total_cents ELSE 0 END), 0) AS revenue, "
            "COALESCE(SUM(CASE WHEN status = 'paid' AND paid_at >= ? AND paid_at < ? THEN total_cents ELSE 0 "
            "END), 0) AS month, "
            "COALESCE(SUM(CASE WHEN status NOT IN ('paid', 'draft') THEN total_cents - paid_cents ELSE 0 "
            "END), 0) AS outstanding, "
            "COALESCE(SUM(CASE WHEN od = 1 THEN total_cents - paid_cents ELSE 0 END), 0) AS overdue_owed, "
            "COALESCE(SUM(CASE WHEN od = 1 THEN total_cents ELSE 0 END), 0) AS overdue_total, "
            "COALESCE(SUM(od), 0) AS overdue_count, "
            "COALESCE(SUM(CASE WHEN status = 'paid' THEN 1 ELSE 0 END), 0) AS paid_count, "
            "COALESCE(SUM(CASE WHEN status = 'draft' AND od = 0 THEN 1 ELSE 0 END), 0) AS draft_count, "
            "COALESCE(SUM(CASE WHEN status = 'draft' AND od = 0 THEN total_cents ELSE 0 END), 0) AS "
            "draft_total, "
            "COALESCE(SUM(CASE WHEN status = 'sent' AND od = 0 THEN 1 ELSE 0 END), 0) AS sent_count, "
            "COALESCE(SUM(CASE WHEN status = 'sent' AND od = 0 THEN total_cents ELSE 0 END), 0) AS "
            "sent_total, "
            "COALESCE(SUM(CASE WHEN status = 'pending' AND od = 0 THEN 1 ELSE 0 END), 0) AS pending_count, "
            "COALESCE(SUM(CASE WHEN status = 'pending' AND od = 0 THEN total_cents ELSE 0 END), 0) AS "
            "pending_total, "
            "COALESCE(SUM(total_cents), 0) AS all_total "
            "FROM (SELECT i.status, i.total_cents, i.paid_cents, i.paid_at, CASE WHEN %1 THEN 1 ELSE 0 END "
            "AS od "
            "FROM invoices i WHERE i.portfolio_id = ?) x")
            .arg(invoice_records::overdueCondition()),
        {from, to, today, pid});

    const qint64 paidTotal = cents(r->value("revenue")), overdueTotal = cents(r->value("overdue_total"));
    const auto count = [&](const char* c, qint64 total) {
        return QJsonObject{{"count", cents(r->value(c))}, {"amount", amount(total)}};
    };
    const QJsonObject statusCounts{{"paid", count("paid_count", paidTotal)},
                                   {"overdue", count("overdue_count", overdueTotal)},
                                   {"draft", count("draft_count", cents(r->value("draft_total")))},
                                   {"sent", count("sent_count", cents(r->value("sent_total")))},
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

    return QJsonObject{{"figures", QJsonObject{{"total_revenue", amount(paidTotal)},
                                               {"paid_this_month", amount(cents(r->value("month")))},
                                               {"outstanding", amount(cents(r->value("outstanding")))},
                                               {"overdue", amount(cents(r->value("overdue_owed")))}}},
                       {"status_counts", statusCounts},
                       {"status_amounts", QJsonObject{{"paid", amount(paidTotal)},
                                                      {"overdue", amount(overdueTotal)},
                                                      {"unpaid", amount(cents(r->value("all_total")) -
                                                                        paidTotal - overdueTotal)}}},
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
           ") AS invoice_count, (SELECT COALESCE(SUM(paid.total_cents), 0) FROM invoices paid WHERE "
           "paid.portfolio_id = " +
           portfolioColumn + " AND paid.status = 'paid') AS revenue_cents";
}

QString revenue(const QJsonObject& row) {
    return amount(cents(row.value("revenue_cents")));
}

} // namespace invoice_figures
