#include "PortfolioReport.h"

#include "ReportSql.h"
#include "billing/InvoiceRecords.h"
#include "storage/Database.h"

#include <QJsonArray>

using report_sql::day;
using report_sql::kInvoiceDay;
using report_sql::money;
using report_sql::whole;

namespace portfolio_report {
namespace {

QJsonObject basics(qint64 pid) {
    const QJsonObject p =
        sql::one(
            "SELECT id, name, trading_name, industry, company_type, status, currency, timezone, created_at, "
            "logo_url FROM portfolios WHERE id = ?",
            {pid})
            .value_or(QJsonObject{});
    return {{"data", p}};
}

QJsonObject team(qint64 pid) {
    QJsonObject byRole;
    qint64 total = 0;
    for (const QJsonValue& v :
         sql::all("SELECT role, COUNT(*) AS n FROM portfolio_members WHERE portfolio_id = ? GROUP BY role",
                  {pid})) {
        byRole.insert(v["role"].toString(), whole(v["n"]));
        total += whole(v["n"]);
    }
    return {{"total_members", total}, {"by_role", byRole}};
}

// The invoices of the period once each, with whether each is past due (drafts never are), then
// every figure of the revenue and invoice sections from that one pass.
struct InvoiceFigures {
    QJsonObject revenue, invoices;
};

InvoiceFigures invoiceFigures(qint64 pid, const report_period::Period& p) {
    const QString today = invoice_records::today(pid);
    const auto r = sql::one(
        QStringLiteral(
            "SELECT "
            "COALESCE(SUM(CASE WHEN status <> 'draft' THEN total_cents ELSE 0 END), 0) AS billed, "
            "COALESCE(SUM(CASE WHEN status <> 'draft' THEN paid_cents - credited_cents ELSE 0 END), 0) AS "
            "paid, "
            "COALESCE(SUM(CASE WHEN status NOT IN ('draft', 'paid') THEN total_cents - paid_cents ELSE 0 "
            "END), 0) "
            "AS owed, "
            "COALESCE(SUM(od), 0) AS overdue_n, "
            "COALESCE(SUM(CASE WHEN od = 1 THEN total_cents - paid_cents ELSE 0 END), 0) AS overdue_c, "
            "COALESCE(SUM(CASE WHEN status = 'draft' THEN 1 ELSE 0 END), 0) AS draft_n, "
            "COALESCE(SUM(CASE WHEN status = 'draft' THEN total_cents ELSE 0 END), 0) AS draft_c, "
            "COALESCE(SUM(CASE WHEN status = 'sent' AND od = 0 THEN 1 ELSE 0 END), 0) AS sent_n, "
            "COALESCE(SUM(CASE WHEN status = 'sent' AND od = 0 THEN total_cents ELSE 0 END), 0) AS sent_c, "
            "COALESCE(SUM(CASE WHEN status = 'pending' AND od = 0 THEN 1 ELSE 0 END), 0) AS pending_n, "
            "COALESCE(SUM(CASE WHEN status = 'pending' AND od = 0 THEN total_cents ELSE 0 END), 0) AS "
            "pending_c, "
            "COALESCE(SUM(CASE WHEN status = 'paid' THEN 1 ELSE 0 END), 0) AS paid_n, "
            "COALESCE(SUM(CASE WHEN status = 'paid' THEN total_cents ELSE 0 END), 0) AS paid_c, "
            "COALESCE(SUM(CASE WHEN od = 1 THEN total_cents ELSE 0 END), 0) AS od_total "
            "FROM (SELECT i.status, i.total_cents, i.paid_cents, i.credited_cents, CASE WHEN %1 THEN 1 ELSE "
            "0 END AS od "
            "FROM invoices i WHERE i.portfolio_id = ? AND %2 >= ? AND %2 <= ?) x")
            .arg(invoice_records::overdueCondition(), kInvoiceDay),
        {today, pid, day(p.start), day(p.end)});
    const auto n = [&](const char* key) { return whole(r->value(key)); };
    const auto status = [&](const char* count, const char* amount) {
        return QJsonObject{{"count", n(count)}, {"amount", money(n(amount))}};
    };
    // Twelve months ending with the period's last month, billed by the month of the invoice day.
    const QDate first = QDate(p.end.year(), p.end.month(), 1).addMonths(-11);
    QMap<QString, QPair<qint64, qint64>> months;
    for (int m = 0; m < 12; ++m)
        months[first.addMonths(m).toString("yyyy-MM")] = {0, 0};
    for (const QJsonValue& v : sql::all(
             QStringLiteral("SELECT SUBSTR(%1, 1, 7) AS ym, COALESCE(SUM(i.total_cents), 0) AS amount, "
                            "COUNT(*) AS c FROM invoices i WHERE i.portfolio_id = ? AND i.status <> 'draft' "
                            "AND %1 >= ? AND %1 <= ? GROUP BY SUBSTR(%1, 1, 7)")
                 .arg(kInvoiceDay),
             {pid, day(first), day(p.end)}))
        months[v["ym"].toString()] = {whole(v["amount"]), whole(v["c"])};
    QJsonArray monthly;
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        monthly.append(QJsonObject{{"ym", it.key()}, {"amount", money(it->first)}, {"c", it->second}});
    const qint64 billed = n("billed"), owed = n("owed");
    return {QJsonObject{{"total_billed", money(billed)},
                        {"total_revenue", money(billed)},
                        {"total_paid", money(n("paid"))},
                        {"outstanding", money(owed)},
                        {"overdue", money(n("overdue_c"))},
                        {"outstanding_ratio_pct", billed ? qRound(owed * 1000.0 / billed) / 10.0 : 0.0},
                        {"monthly_last_12", monthly}},
            QJsonObject{{"by_status", QJsonObject{{"draft", status("draft_n", "draft_c")},
                                                  {"sent", status("sent_n", "sent_c")},
                                                  {"pending", status("pending_n", "pending_c")},
                                                  {"paid", status("paid_n", "paid_c")},
                                                  {"overdue", status("overdue_n", "od_total")}}},
                        {"overdue", status("overdue_n", "overdue_c")},
                        {"monthly_last_12", monthly}}};
}

QJsonObject clients(qint64 pid, const report_period::Period& p) {
    const QString today = invoice_records::today(pid);
    const qint64 total =
        sql::scalar("SELECT COUNT(*) FROM clients WHERE portfolio_id = ?", {pid}).toLongLong();
    const qint64 overdue =
        sql::scalar(
            QStringLiteral("SELECT COUNT(DISTINCT i.client_id) FROM invoices i WHERE i.portfolio_id = ? "
                           "AND %1 AND %2 >= ? AND %2 <= ?")
                .arg(invoice_records::overdueCondition(), kInvoiceDay),
            {pid, today, day(p.start), day(p.end)})
            .toLongLong();
    QJsonArray top;
    for (const QJsonValue& v : sql::all(
             QStringLiteral(
                 "SELECT c.id, c.first_name, c.last_name, c.company, SUM(i.total_cents) AS revenue FROM "
                 "invoices i "
                 "JOIN clients c ON c.id = i.client_id WHERE i.portfolio_id = ? AND i.status <> 'draft' AND "
                 "%1 >= ? AND %1 <= ? GROUP BY c.id, c.first_name, c.last_name, c.company "
                 "ORDER BY SUM(i.total_cents) DESC, c.id LIMIT 10")
                 .arg(kInvoiceDay),
             {pid, day(p.start), day(p.end)})) {
        const QString company = v["company"].toString().trimmed();
        const QString person = (v["first_name"].toString() + ' ' + v["last_name"].toString()).trimmed();
        top.append(QJsonObject{{"id", v["id"]},
                               {"name", company.isEmpty() ? person : company},
                               {"revenue", money(whole(v["revenue"]))}});
    }
    return {{"total_clients", total}, {"clients_with_overdue_invoices", overdue}, {"top_clients", top}};
}

QJsonObject projects(qint64 pid) {
    QJsonObject byStatus;
    qint64 total = 0;
    for (const QJsonValue& v : sql::all("SELECT status, COUNT(*) AS n FROM projects WHERE portfolio_id = ? "
                                        "GROUP BY status ORDER BY status",
                                        {pid})) {
        byStatus.insert(v["status"].toString(), whole(v["n"]));
        total += whole(v["n"]);
    }
    return {{"total_projects", total}, {"by_status", byStatus}};
}

QJsonObject services(qint64 pid, const report_period::Period& p) {
    QJsonArray list;
    for (const QJsonValue& v : sql::all(
             "SELECT s.id, s.name, COALESCE(c.name, '') AS category, s.unit_price_cents, s.billing_type, "
             "s.billing_period, s.is_active FROM products s LEFT JOIN product_categories c ON c.id = "
             "s.category_id WHERE s.portfolio_id = ? ORDER BY s.name, s.id",
             {pid}))
        list.append(QJsonObject{
            {"id", v["id"]},
            {"name", v["name"]},
            {"category", v["category"]},
            {"rate", money(whole(v["unit_price_cents"]))},
            {"unit", v["billing_period"].toString().isEmpty() ? v["billing_type"] : v["billing_period"]},
            {"is_active", whole(v["is_active"]) == 1}});
    QJsonArray top;
    for (const QJsonValue& v : sql::all(
             QStringLiteral(
                 "SELECT s.id, s.name, SUM(it.total_cents) AS revenue FROM invoice_items it JOIN invoices "
                 "i ON i.id = it.invoice_id JOIN products s ON s.id = it.service_id WHERE i.portfolio_id = "
                 "? AND i.status <> 'draft' AND %1 >= ? AND %1 <= ? GROUP BY s.id, s.name "
                 "ORDER BY SUM(it.total_cents) DESC, s.id LIMIT 10")
                 .arg(kInvoiceDay),
             {pid, day(p.start), day(p.end)}))
        top.append(
            QJsonObject{{"id", v["id"]}, {"name", v["name"]}, {"revenue", money(whole(v["revenue"]))}});
    return {{"enabled", true}, {"total_services", list.size()}, {"list", list}, {"top_services", top}};
}

// Plain sentences about what needs attention in the period.
QJsonArray riskFlags(const QJsonObject& revenue, const QJsonObject& invoices, const QJsonObject& clients) {
    QJsonArray flags;
    const Money billed = Money::fromJsonOrZero(revenue["total_billed"]);
    const Money overdue = Money::fromJsonOrZero(revenue["overdue"]);
    const qint64 overdueCount = invoices["overdue"].toObject()["count"].toInteger();
    if (overdueCount > 0)
        flags.append(QStringLiteral("%1 invoice%2 past due, %3 unpaid.")
                         .arg(overdueCount)
                         .arg(overdueCount == 1 ? "" : "s")
                         .arg(overdue.display()));
    if (const double ratio = revenue["outstanding_ratio_pct"].toDouble(); ratio > 40)
        flags.append(QStringLiteral("%1% of what was billed is still unpaid.").arg(qRound(ratio)));
    const QJsonArray top = clients["top_clients"].toArray();
    if (!top.isEmpty() && billed.cents() > 0) {
        const qint64 first = Money::fromJsonOrZero(top.first()["revenue"]).cents();
        if (top.size() > 1 && first * 2 > billed.cents())
            flags.append(QStringLiteral("%1 carries %2% of the period's billing.")
                             .arg(top.first()["name"].toString())
                             .arg(qRound(first * 100.0 / billed.cents())));
    }
    return flags;
}

} // namespace

QJsonObject build(qint64 pid, const report_period::Period& period) {
    const InvoiceFigures inv = invoiceFigures(pid, period);
    const QJsonObject clientSection = clients(pid, period);
    const qint64 employees =
        sql::scalar("SELECT COUNT(*) FROM employees WHERE portfolio_id = ?", {pid}).toLongLong();
    return {{"sections",
             QJsonObject{{"portfolio_basics", basics(pid)},
                         {"team", team(pid)},
                         {"date_filter",
                          QJsonObject{{"preset", period.preset.isEmpty() ? QJsonValue() : period.preset},
                                      {"start", day(period.start)},
                                      {"end", day(period.end)}}},
                         {"revenue", inv.revenue},
                         {"invoices", inv.invoices},
                         {"clients", clientSection},
                         {"projects", projects(pid)},
                         {"services", services(pid, period)},
                         {"employees", QJsonObject{{"enabled", true}, {"total_employees", employees}}},
                         {"bookkeeping_summary", QJsonObject{{"enabled", true}}},
                         {"notifications", QJsonObject{{"enabled", true}}},
                         {"risk_flags", riskFlags(inv.revenue, inv.invoices, clientSection)}}}};
}

} // namespace portfolio_report
