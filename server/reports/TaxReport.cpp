#include "TaxReport.h"

#include "ReportSql.h"
#include "billing/InvoiceRecords.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonArray>

using report_sql::day;
using report_sql::kInvoiceDay;
using report_sql::money;
using report_sql::whole;

namespace tax_report {
namespace {

// The day an invoice is read by under each date field; paid_at is a time stamp.
QString dayOf(const QString& field) {
    if (field == "issue_date") return kInvoiceDay;
    if (field == "due_date") return "i.due_date";
    if (field == "paid_at") return "SUBSTR(i.paid_at, 1, 10)";
    return "SUBSTR(i.created_at, 1, 10)";
}

// The treatment an invoice has without a chosen one: VAT charged is standard-rated; none charged
// is an export for a client abroad, else zero-rated.
const QString kTreatment = QStringLiteral(
    "COALESCE(t.treatment, CASE WHEN i.tax_cents <> 0 THEN 'standard' WHEN TRIM(c.country) <> '' AND "
    "LOWER(TRIM(c.country)) NOT IN ('south africa', 'za', 'rsa') THEN 'export' ELSE 'zero_rated' END)");

} // namespace

QJsonObject build(qint64 pid, const QDate& start, const QDate& end, const QString& dateField) {
    const QString today = invoice_records::today(pid);
    QJsonObject groups{{"paid", QJsonObject{}}, {"unpaid", QJsonObject{}}, {"overdue", QJsonObject{}}};
    qint64 count[3] = {}, subtotal[3] = {}, tax[3] = {};
    QJsonArray items;
    for (const QJsonValue& v : sql::all(
             QStringLiteral(
                 "SELECT i.id, i.invoice_number, i.status, i.issue_date, i.due_date, i.created_at, "
                 "i.paid_at, "
                 "i.subtotal_cents, i.tax_cents, i.tax_rate_bp, c.first_name, c.last_name, c.company, "
                 "CASE WHEN %1 THEN 1 ELSE 0 END AS od, %2 AS treatment FROM invoices i JOIN clients c ON "
                 "c.id = i.client_id LEFT JOIN reports_invoice_vat_treatments t ON t.invoice_id = i.id WHERE "
                 "i.portfolio_id = ? AND i.status <> 'draft' AND %3 >= ? AND %3 <= ? ORDER BY %3, i.id")
                 .arg(invoice_records::overdueCondition(), kTreatment, dayOf(dateField)),
             {today, pid, day(start), day(end)})) {
        const int g = v["status"].toString() == "paid" ? 0 : whole(v["od"]) == 1 ? 2 : 1;
        ++count[g];
        subtotal[g] += whole(v["subtotal_cents"]);
        tax[g] += whole(v["tax_cents"]);
        const QString company = v["company"].toString().trimmed();
        const QString field = dateField == "issue_date" ? "issue_date" : dateField;
        items.append(QJsonObject{
            {"invoice_id", v["id"]},
            {"invoice_number", v["invoice_number"]},
            {"client_name", company.isEmpty()
                                ? (v["first_name"].toString() + ' ' + v["last_name"].toString()).trimmed()
                                : company},
            {field, v[field]},
            {"subtotal", money(whole(v["subtotal_cents"]))},
            {"tax", money(whole(v["tax_cents"]))},
            {"tax_rate", whole(v["tax_rate_bp"]) / 100.0},
            {"vat_treatment", v["treatment"]}});
    }
    const char* names[] = {"paid", "unpaid", "overdue"};
    QJsonObject byStatus;
    for (int g = 0; g < 3; ++g)
        byStatus.insert(
            names[g],
            QJsonObject{{"count", count[g]}, {"subtotal", money(subtotal[g])}, {"tax", money(tax[g])}});
    return {{"period",
             QJsonObject{{"start_date", day(start)}, {"end_date", day(end)}, {"date_field", dateField}}},
            {"totals", QJsonObject{{"invoice_count", count[0] + count[1] + count[2]},
                                   {"subtotal", money(subtotal[0] + subtotal[1] + subtotal[2])},
                                   {"tax", money(tax[0] + tax[1] + tax[2])}}},
            {"by_status", byStatus},
            {"items", items},
            {"vat201", vat201(pid, start, end)}};
}

QJsonObject vat201(qint64 pid, const QDate& start, const QDate& end) {
    // Supplies: the consideration including VAT (what the invoice totals) and the VAT charged.
    QHash<QString, qint64> supplied, charged;
    for (const QJsonValue& v :
         sql::all(QStringLiteral(
                      "SELECT %1 AS treatment, SUM(i.total_cents) AS total, SUM(i.tax_cents) AS tax FROM "
                      "invoices i JOIN clients c ON c.id = i.client_id LEFT JOIN "
                      "reports_invoice_vat_treatments t ON t.invoice_id = i.id WHERE i.portfolio_id = ? AND "
                      "i.status <> 'draft' AND %2 >= ? AND %2 <= ? GROUP BY %1")
                      .arg(kTreatment, kInvoiceDay),
                  {pid, day(start), day(end)})) {
        supplied[v["treatment"].toString()] += whole(v["total"]);
        charged[v["treatment"].toString()] += whole(v["tax"]);
    }
    // The journal's entries of the period that touch the VAT account, each with what else it debits.
    qint64 creditNoteVat = 0, creditNoteValue = 0, capitalInput = 0, otherInput = 0;
    int creditNotes = 0;
    for (const QJsonValue& v : sql::all(
             "SELECT l.entry_id, "
             "SUM(CASE WHEN UPPER(a.account_name) LIKE '%VAT%' THEN l.debit_cents - l.credit_cents ELSE 0 "
             "END) AS vat, "
             "SUM(CASE WHEN a.account_type = 'revenue' THEN l.debit_cents ELSE 0 END) AS revenue, "
             "SUM(CASE WHEN a.account_type = 'asset' AND UPPER(a.account_name) NOT LIKE '%VAT%' THEN "
             "l.debit_cents ELSE 0 END) AS asset, "
             "SUM(CASE WHEN a.account_type IN ('expense', 'cost_of_sales') THEN l.debit_cents ELSE 0 END) AS "
             "cost "
             "FROM journal_lines l JOIN ledger_accounts a ON a.id = l.account_id WHERE l.portfolio_id = ? "
             "AND "
             "l.transaction_date >= ? AND l.transaction_date <= ? GROUP BY l.entry_id HAVING SUM(CASE WHEN "
             "UPPER(a.account_name) LIKE '%VAT%' THEN 1 ELSE 0 END) > 0",
             {pid, day(start), day(end)})) {
        const qint64 vat = whole(v["vat"]);
        if (vat <= 0) continue; // VAT collected or refunded: the invoices and SARS, not input tax
        if (whole(v["revenue"]) > 0) {
            ++creditNotes;
            creditNoteVat += vat;
            creditNoteValue += whole(v["revenue"]) + vat;
        } else if (whole(v["asset"]) > 0) {
            capitalInput += vat;
        } else if (whole(v["cost"]) > 0) {
            otherInput += vat;
        }
    }
    const qint64 box1 = supplied["standard"] - creditNoteValue, box4 = charged["standard"] - creditNoteVat;
    const qint64 box1A = supplied["capital"], box4A = charged["capital"];
    const qint64 box13 = box4 + box4A, box19 = capitalInput + otherInput, box20 = box13 - box19;
    const QList<std::tuple<QString, QString, qint64>> lines = {
        {"1", "Standard-rated supplies (excluding capital goods), including VAT", box1},
        {"1A", "Standard-rated supplies of capital goods, including VAT", box1A},
        {"2", "Zero-rated supplies (excluding exports)", supplied["zero_rated"]},
        {"2A", "Zero-rated exports", supplied["export"]},
        {"3", "Exempt and non-supplies", supplied["exempt"]},
        {"4", "Output tax on standard-rated supplies", box4},
        {"4A", "Output tax on capital goods supplied", box4A},
        {"13", "Total output tax", box13},
        {"14", "Input tax on capital goods and services supplied to you", capitalInput},
        {"15", "Input tax on other goods and services supplied to you", otherInput},
        {"19", "Total input tax", box19},
        {"20", box20 >= 0 ? "VAT payable" : "VAT refundable", box20}};
    QJsonObject boxes;
    QJsonArray rows;
    for (const auto& [box, label, cents] : lines) {
        boxes.insert(box, money(cents));
        rows.append(QJsonObject{{"box", box}, {"label", label}, {"amount", money(cents)}});
    }
    return {{"start_date", day(start)},
            {"end_date", day(end)},
            {"boxes", boxes},
            {"lines", rows},
            {"credit_notes", creditNotes},
            {"result", box20 >= 0 ? "payable" : "refundable"}};
}

void checkTreatment(qint64 pid, qint64 invoiceId, const QString& treatment) {
    const auto invoice =
        sql::one("SELECT tax_cents FROM invoices WHERE id = ? AND portfolio_id = ?", {invoiceId, pid});
    if (!invoice) throw HttpError{404, "Invoice not found", {}};
    const bool charges = whole(invoice->value("tax_cents")) != 0;
    if (charges != (treatment == "standard" || treatment == "capital"))
        throw validationError(
            {{"treatment",
              QJsonArray{charges ? "An invoice that charges VAT is a standard-rated supply."
                                 : "An invoice without VAT is zero-rated, an export or exempt."}}});
}

} // namespace tax_report
