#include "PayslipDocument.h"

#include "DocumentText.h"
#include "Money.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

namespace payslip_document {
namespace {
QString esc(const QString& text) {
    return document_text::escapeHtml(text);
}

QString money(const QJsonValue& value) {
    const auto m = Money::fromJson(value);
    return m ? esc(document_text::formatDocumentMoney(*m)) : "N/A";
}

QString longDate(const QJsonValue& value) {
    const QDate d = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString("d MMMM yyyy") : esc(value.toString());
}

QString row(const QString& label, const QString& amount) {
    return QStringLiteral("<tr><td>%1</td><td class=\"amount\">%2</td></tr>").arg(label, amount);
}

bool aboveZero(const QJsonValue& v) {
    return Money::fromJsonOrZero(v).cents() > 0;
}

const char* kStyle = R"(@page { size: A4; margin: 14mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #1f2937; }
h1 { font-size: 16pt; margin: 0; } h2 { font-size: 11pt; margin: 14pt 0 4pt; }
.muted { color: #6b7280; } .badge { border: 1px solid #1f2937; padding: 2pt 6pt; border-radius: 4pt; }
.panels { display: flex; gap: 12pt; margin-top: 10pt; } .panel { flex: 1; border: 1px solid #d1d5db; padding: 6pt; }
table { width: 100%; border-collapse: collapse; } td, th { padding: 3pt 4pt; border-bottom: 1px solid #e5e7eb; text-align: left; }
.amount { text-align: right; white-space: nowrap; } .totals td { font-weight: bold; }
footer { margin-top: 18pt; font-size: 8pt; color: #6b7280; })";
} // namespace

QString fileName(const QJsonObject& p) {
    QString employee = p.value("employee_id").toVariant().toString();
    QString run = p.value("run_number").toVariant().toString();
    auto safe = [](QString s, const QString& fallback) {
        s.replace(QRegularExpression("[^A-Za-z0-9_-]"), "_");
        return s.isEmpty() ? fallback : s;
    };
    return QStringLiteral("payslip-%1-%2.pdf").arg(safe(employee, "employee"), safe(run, "run"));
}

QString html(const QJsonObject& p, const QJsonObject& portfolio) {
    const QString company = portfolio.value("trading_name").toString().isEmpty()
                                ? portfolio.value("name").toString("Company")
                                : portfolio.value("trading_name").toString();
    QStringList address;
    for (const char* f :
         {"address_street", "address_city", "address_province", "address_postal_code", "address_country"})
        if (!portfolio.value(f).toString().isEmpty()) address << portfolio.value(f).toString();

    QString html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Payslip</title><style>";
    html += kStyle;
    html += "</style></head><body>";
    html += QStringLiteral(
                "<header><h1>%1 Payslip</h1><div class=\"muted\">Payroll Document</div>"
                "<div>%2</div><div>Currency: %3</div><div><span class=\"badge\">Run %4</span></div></header>")
                .arg(esc(company), esc(address.join(", ")), esc(p.value("currency").toString("ZAR")),
                     esc(p.value("run_number").toVariant().toString()));
    // Lines with nothing after their label are left out.
    auto line = [](const QString& label, const QString& value) {
        return value.isEmpty() ? QString() : QStringLiteral("<div>%1%2</div>").arg(label, esc(value));
    };
    html += "<div class=\"panels\"><div class=\"panel\"><h2>Employee</h2>" +
            line("", p.value("employee_name").toString()) +
            line("ID: ", p.value("employee_id").toVariant().toString()) +
            line("Position: ", p.value("position").toString()) +
            line("Department: ", p.value("department").toString()) +
            line("Tax Number: ", p.value("tax_number").toString()) +
            "</div><div class=\"panel\"><h2>Payslip</h2>" +
            line("Run #: ", p.value("run_number").toVariant().toString()) +
            QStringLiteral("<div>Payment Date: %1</div>").arg(longDate(p.value("payment_date"))) +
            line("Period: ", p.value("period").toString()) +
            line("Payslip #: ", p.value("payslip_number").toString()) + "</div></div>";

    html += "<h2>Earnings</h2><table>";
    for (const QJsonValue& v : p.value("earnings").toArray())
        html += row(esc(v.toObject().value("name").toString()), money(v.toObject().value("amount")));
    html += QStringLiteral("<tr class=\"totals\"><td>Gross Pay</td><td class=\"amount\">%1</td></tr></table>")
                .arg(money(p.value("gross_salary")));

    html += "<h2>Deductions</h2><table>";
    const QList<std::pair<const char*, const char*>> deductions{{"Tax", "tax_deduction"},
                                                                {"UIF", "uif_deduction"},
                                                                {"Medical Aid", "medical_aid_deduction"},
                                                                {"Pension", "pension_deduction"},
                                                                {"Other Deductions", "other_deductions"},
                                                                {"Unpaid Leave", "leave_deduction"}};
    for (auto [label, key] : deductions)
        if (aboveZero(p.value(key))) html += row(label, money(p.value(key)));
    html += QStringLiteral(
                "<tr class=\"totals\"><td>Total Deductions</td><td class=\"amount\">%1</td></tr></table>")
                .arg(money(p.value("total_deductions")));

    html +=
        QStringLiteral("<h2>Summary</h2><table>%1%2<tr class=\"totals\"><td>Net Pay</td>"
                       "<td class=\"amount\">%3</td></tr></table>")
            .arg(row("Gross Pay", money(p.value("gross_salary"))),
                 row("Total Deductions", money(p.value("total_deductions"))), money(p.value("net_salary")));

    const QJsonObject employer = p.value("employer_contributions").toObject();
    if (!employer.value("lines").toArray().isEmpty()) {
        html += "<h2>Employer Contributions (Company Paid)</h2><table>";
        for (const QJsonValue& v : employer.value("lines").toArray())
            html += row(esc(v.toObject().value("name").toString()), money(v.toObject().value("amount")));
        html +=
            QStringLiteral("<tr class=\"totals\"><td>Total Employer Contributions</td><td class=\"amount\">%1"
                           "</td></tr></table>")
                .arg(money(employer.value("total")));
    }
    html +=
        QStringLiteral("<h2>Tax</h2><table>%1%2%3</table>")
            .arg(row("Tax year", esc(QStringLiteral("%1/%2")
                                         .arg(p.value("tax_year").toInt())
                                         .arg((p.value("tax_year").toInt() + 1) % 100, 2, 10, QChar('0')))),
                 row("Taxable income", money(p.value("taxable_income"))),
                 row("Medical scheme fees tax credit", money(p.value("medical_credit"))));
    html += "<footer>This payslip is generated by Norvy. For any queries, contact your payroll administrator."
            "</footer></body></html>";
    return html;
}
} // namespace payslip_document
