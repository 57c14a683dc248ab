#include "FinancialOverviewDocument.h"

#include "Money.h"
#include "core/Formats.h"
#include "documents/DocumentText.h"

#include <QJsonArray>
#include <QStringList>
#include <algorithm>
#include <cmath>

using document_text::escapeHtml;

namespace financial_overview_document {
namespace {

QString rand(const QJsonValue& v) {
    return escapeHtml(document_text::formatDocumentMoney(Money::fromJsonOrZero(v)));
}
double value(const QJsonValue& v) {
    return double(Money::fromJsonOrZero(v).cents()) / 100.0;
}
QString day(const QJsonValue& v) {
    const QString d = formats::shortDate(v.toString());
    return d.isEmpty() ? QStringLiteral("—") : escapeHtml(d);
}
// A bar of `share` of its track, never shorter than `least` percent.
QString bar(double share, double least, const QString& colour) {
    const double width = std::clamp(share * 100, least, 100.0);
    return QStringLiteral("<div class=track><div class=bar style=\"width:%1%;background:%2\"></div></div>")
        .arg(width, 0, 'f', 1)
        .arg(colour);
}
QString card(const QString& title, const QString& value, const QString& caption, const QString& badge = {}) {
    return QStringLiteral("<div class=card><div class=label>%1%4</div><div class=value>%2</div><div "
                          "class=muted>%3</div></div>")
        .arg(escapeHtml(title), value, escapeHtml(caption),
             badge.isEmpty() ? QString() : " <span class=badge>" + escapeHtml(badge) + "</span>");
}
QString badgeOf(const QJsonObject& yoy, const QString& key) {
    if (!yoy.contains(key)) return {};
    const double g = yoy[key].toDouble();
    return (g >= 0 ? "+" : "") + QString::number(g, 'f', 1) + "%";
}
// At most six categories with bars of their share of the largest (at least 8 %).
QString categories(const QString& title, const QString& caption, const QJsonObject& map, const QString& empty,
                   const QString& fallbackName) {
    QString out = QStringLiteral("<section><h2>%1</h2><p class=muted>%2</p>")
                      .arg(escapeHtml(title), escapeHtml(caption));
    QList<QPair<QString, double>> rows;
    for (auto it = map.begin(); it != map.end() && rows.size() < 6; ++it) {
        const QJsonValue v = it.value().isObject() ? it.value().toObject().value("total") : it.value();
        rows.append({it.key().trimmed().isEmpty() ? fallbackName : it.key(), std::abs(value(v))});
    }
    double largest = 0;
    for (const auto& r : rows)
        largest = std::max(largest, r.second);
    if (rows.isEmpty()) out += "<p class=muted>" + escapeHtml(empty) + "</p>";
    for (const auto& [name, amount] : rows)
        out +=
            QStringLiteral("<div class=row><span>%1</span><span>%2</span></div>%3")
                .arg(escapeHtml(name),
                     escapeHtml(document_text::formatDocumentMoney(Money::fromCents(qRound64(amount * 100)))),
                     bar(largest > 0 ? amount / largest : 0, 8, "#1b4c76"));
    return out + "</section>";
}

const char* kStyle =
    "<style>@page{size:A4;margin:8mm}body{font-family:Helvetica,Arial,sans-serif;color:#1e293b;font-size:"
    "11px}"
    "h1{font-size:24px;margin:4px 0}h2{font-size:14px;margin:0 0 4px}.eyebrow{text-transform:uppercase;"
    "letter-spacing:1px;color:#64748b;font-size:10px}.muted{color:#64748b}.hero{display:flex;gap:16px;"
    "justify-content:space-between;border-bottom:1px solid #e2e8f0;padding-bottom:10px}.grid{display:flex;"
    "flex-wrap:wrap;gap:8px;margin:10px 0}.card{flex:1 1 22%;border:1px solid #e2e8f0;border-radius:8px;"
    "padding:8px}.label{font-weight:bold}.value{font-size:16px;font-weight:bold;margin:2px "
    "0}.badge{font-size:9px;"
    "background:#eef2ff;border-radius:6px;padding:1px 4px}section{border:1px solid #e2e8f0;border-radius:8px;"
    "padding:10px;margin:10px 0;break-inside:avoid}.row{display:flex;justify-content:space-between}.track{"
    "background:#f1f5f9;border-radius:4px;height:6px;margin:2px 0 6px}.bar{height:6px;border-radius:4px}"
    ".chip{display:inline-block;border:1px solid #cbd5e1;border-radius:10px;padding:1px 6px;margin-right:4px}"
    ".logo{width:56px;height:56px;border-radius:8px;background:#1b4c76;color:#fff;font-size:22px;"
    "display:flex;align-items:center;justify-content:center}</style>";

} // namespace

QString render(const QJsonObject& in) {
    const QJsonObject portfolio = in["portfolio"].toObject(), fy = in["financial_year"].toObject(),
                      period = in["report_period"].toObject(), sums = in["sums"].toObject(),
                      overview = in["overview"].toObject();
    const QJsonObject income = overview["income_statement"].toObject(),
                      yoy = overview["year_over_year"].toObject(),
                      metrics = overview["key_metrics"].toObject(), cash = overview["cash_flow"].toObject(),
                      balance = overview["balance_sheet"].toObject();
    const QString name = portfolio["name"].toString();
    QStringList initials;
    for (const QString& w : name.split(' ', Qt::SkipEmptyParts).mid(0, 2))
        initials << w.left(1).toUpper();
    const QString logo = portfolio["logo_url"].toString();
    QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=utf-8>") + kStyle + "</head><body>";

    // 1. Hero.
    QString chips;
    for (const auto& [label, key] : {std::pair{"Email", "email"}, {"Phone", "phone"}, {"Address", "address"}})
        if (!portfolio[key].toString().trimmed().isEmpty())
            chips += QStringLiteral("<span class=chip>%1: %2</span>")
                         .arg(label, escapeHtml(portfolio[key].toString()));
    const QString fyName = fy["name"].toString().isEmpty() ? "FY " + period["year"].toVariant().toString()
                                                           : fy["name"].toString();
    const QString rangeLabel = period["label"].toString().isEmpty()
                                   ? period["from"].toString() + " - " + period["to"].toString()
                                   : period["label"].toString();
    html += QStringLiteral(
                "<div class=hero><div style=\"display:flex;gap:12px\">%1<div><div class=eyebrow>Financial "
                "Reporting</div><h1>Financial Overview</h1><p class=muted>A branded snapshot of performance, "
                "balance sheet health, and cash flow using the same visual priorities as the dashboard.</p>"
                "<div><b>%2</b> · %3</div><div>%4</div></div></div><div><div class=card><div class=label>"
                "Financial Year</div><div>%5</div><div class=muted>%6 – %7</div></div><div class=card><div "
                "class=label>Selected Range</div><div>%8</div><div class=muted>Generated "
                "%9</div></div></div></div>")
                .arg(logo.startsWith("data:") || logo.startsWith("http")
                         ? "<img class=logo src=\"" + escapeHtml(logo) + "\">"
                         : "<div class=logo>" + escapeHtml(initials.join("")) + "</div>",
                     escapeHtml(name),
                     escapeHtml(portfolio["role"].toString().isEmpty() ? QStringLiteral("Active workspace")
                                                                       : portfolio["role"].toString()),
                     chips, escapeHtml(fyName), day(fy["start"]), day(fy["end"]), escapeHtml(rangeLabel),
                     escapeHtml(formats::dateTime(in["generated_at"].toString())));

    // 2–3. Figures and ratios.
    const auto pick = [&](const char* range, const QJsonValue& whole) {
        return sums.contains(range) ? sums[range] : whole;
    };
    const double expenseWhole = std::abs(value(income["total_expense"]));
    html += "<div class=grid>" +
            card("Total Income", rand(pick("income", income["total_income"])),
                 "Revenue captured in the selected range", badgeOf(yoy, "income_growth")) +
            card("Total Expenses", sums.contains("expenses") ? rand(sums["expenses"]) : rand(expenseWhole),
                 "Operating spend across the same period", badgeOf(yoy, "expense_growth")) +
            card("Net Profit", rand(pick("profit", income["net_profit"])),
                 "Margin " + QString::number(income["profit_margin"].toDouble(), 'f', 1) + "%",
                 badgeOf(yoy, "profit_growth")) +
            card("Cash Balance", rand(cash["closing_balance"]), "Closing cash position",
                 (value(cash["net_change"]) >= 0 ? "+" : "") +
                     document_text::formatDocumentMoney(Money::fromJsonOrZero(cash["net_change"]))) +
            "</div><div class=grid>" + card("Working Capital", rand(metrics["working_capital"]), "") +
            card("Debt to Equity", QString::number(metrics["debt_to_equity_ratio"].toDouble(), 'f', 2), "") +
            card("ROA", QString::number(metrics["return_on_assets"].toDouble(), 'f', 1) + "%", "") +
            card("ROE", QString::number(metrics["return_on_equity"].toDouble(), 'f', 1) + "%", "") + "</div>";

    // 4. Months.
    const QJsonArray months = in["months"].toArray();
    double largest = 0;
    for (const QJsonValue& m : months)
        for (const char* k : {"income", "expenses", "profit"})
            largest = std::max(largest, std::abs(value(m[k])));
    html += "<section><h2>Monthly Performance</h2><p class=muted>Income, expenses, and profit using "
            "chart-style bars</p>";
    if (months.isEmpty()) html += "<p class=muted>No monthly performance data available</p>";
    for (int i = 0; i < std::min<qsizetype>(months.size(), 12); ++i) {
        const QJsonObject m = months[i].toObject();
        html += "<div><b>" + escapeHtml(m["name"].toString()) + "</b></div>";
        for (const auto& [label, key, colour] : {std::tuple{"Income", "income", "#16a34a"},
                                                 {"Expenses", "expenses", "#dc2626"},
                                                 {"Profit", "profit", "#1b4c76"}})
            html += QStringLiteral("<div class=row><span>%1</span><span>%2</span></div>")
                        .arg(label, rand(m[key])) +
                    bar(largest > 0 ? std::abs(value(m[key])) / largest : 0, 4, colour);
    }
    html += "</section>";

    // 5. Categories.
    html +=
        categories("Income by Category", "Distribution of top revenue categories",
                   income["income_by_category"].toObject(), "No category data available", "Uncategorized");
    html +=
        categories("Expenses by Category", "Distribution of top expense categories",
                   income["expense_by_category"].toObject(), "No category data available", "Uncategorized");

    // 6. Balance sheet.
    html += "<div class=grid>";
    for (const auto& [title, key, caption] : {std::tuple{"Assets", "assets", "Asset composition"},
                                              {"Liabilities", "liabilities", "Outstanding obligations"},
                                              {"Equity", "equity", "Owner value retained"}}) {
        const QJsonObject part = balance[key].toObject(), cats = part["categories"].toObject();
        QString rows;
        int n = 0;
        for (auto it = cats.begin(); it != cats.end() && n < 6; ++it, ++n)
            rows += QStringLiteral("<div class=row><span>%1</span><span>%2</span></div>")
                        .arg(escapeHtml(it.key().trimmed().isEmpty() ? QStringLiteral("Other") : it.key()),
                             rand(it.value()));
        if (cats.isEmpty()) rows = "<p class=muted>No entries available</p>";
        html += QStringLiteral("<div class=card><div class=label>%1</div><div class=value>%2</div><div "
                               "class=muted>%3</div>%4</div>")
                    .arg(title, rand(part["total"]), caption, rows);
    }
    html +=
        QStringLiteral("</div><section><h2>Assets = Liabilities + Equity</h2><p>%1 = %2 + %3</p></section>")
            .arg(rand(balance["assets"]["total"]), rand(balance["liabilities"]["total"]),
                 rand(balance["equity"]["total"]));

    // 7. Cash.
    const double in_ = std::abs(value(cash["inflows"])), out = std::abs(value(cash["outflows"]));
    const double divisor = std::max(1.0, in_ + out);
    html += QStringLiteral(
                "<section><h2>Cash Flow Summary</h2><div class=row><span>Opening "
                "Balance</span><span>%1</span></div>"
                "<div class=row><span>Cash Inflows</span><span>+%2</span></div><div class=row><span>Cash "
                "Outflows</span><span>-%3</span></div><div class=row><span>Net Change</span><span>%4</span>"
                "</div><div class=row><span>Closing Balance</span><span>%5</span></div></section>")
                .arg(rand(cash["opening_balance"]), rand(in_), rand(out), rand(cash["net_change"]),
                     rand(cash["closing_balance"]));
    html += "<section><h2>Cash Movement Visual</h2><p class=muted>Relative proportion of inflows versus "
            "outflows over the "
            "selected year.</p><div>Inflows</div>" +
            bar(in_ / divisor, 0, "#16a34a") + "<div>Outflows</div>" + bar(out / divisor, 0, "#dc2626") +
            "</section>";
    html += "<p class=muted>Generated by Plimor on " +
            escapeHtml(formats::dateTime(in["generated_at"].toString())) + "</p></body></html>";
    return html;
}

} // namespace financial_overview_document
