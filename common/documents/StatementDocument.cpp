#include "StatementDocument.h"
#include "Dates.h"

#include "DocumentText.h"
#include "Money.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>
#include <QMap>

namespace statement_document {
namespace {

using document_text::escapeHtml;

Money amount(const QJsonValue& v) {
    return Money::fromJsonOrZero(v);
}
// Sums of figures the service already keeps within bounds.
Money add(Money a, Money b) {
    return Money::fromCents(a.cents() + b.cents());
}
Money absolute(Money m) {
    return m.isNegative() ? Money::fromCents(-m.cents()) : m;
}
QString rand(Money m, const QString& currency = "ZAR") {
    return document_text::formatDocumentMoney(m, currency);
}

const char* const kStyle = R"css(
*{box-sizing:border-box}
body{margin:0;font:11px/1.45 "Inter","Helvetica Neue",Arial,sans-serif;color:#1f2933}
.hero{display:flex;justify-content:space-between;gap:18px;padding:18px 20px;border-radius:10px;background:#0f3d5e;color:#fff}
.hero .who{display:flex;gap:14px;align-items:flex-start}
.logo{width:52px;height:52px;border-radius:10px;background:#fff;color:#0f3d5e;font-weight:700;font-size:18px;display:flex;align-items:center;justify-content:center;overflow:hidden}
.logo img{max-width:100%;max-height:100%}
.eyebrow{text-transform:uppercase;letter-spacing:.08em;font-size:9px;opacity:.8}
h1{margin:2px 0 4px;font-size:22px}
.sub{opacity:.85;max-width:460px}
.chips{display:flex;flex-wrap:wrap;gap:6px;margin-top:8px}
.chip{background:rgba(255,255,255,.14);border-radius:12px;padding:2px 9px;font-size:9.5px}
.side{min-width:170px;display:flex;flex-direction:column;gap:6px}
.side div{background:rgba(255,255,255,.12);border-radius:8px;padding:6px 10px}
.side b{display:block;font-size:12px}
.cards{display:flex;gap:10px;margin:14px 0}
.card{flex:1;border:1px solid #dde3ea;border-radius:8px;padding:8px 10px}
.card span{display:block;color:#52606d;font-size:9.5px}
.card b{font-size:14px}
.pos{color:#05603a}.neg{color:#b42318}
h2{font-size:13px;margin:14px 0 2px}
.note{color:#52606d;margin:0 0 6px}
table{width:100%;border-collapse:collapse;page-break-inside:auto}
tr{page-break-inside:avoid}
th,td{padding:5px 6px;border-bottom:1px solid #e4e7eb;text-align:left;vertical-align:top}
th{background:#f4f6f8;font-size:9.5px;letter-spacing:.02em;color:#52606d}
table.wide{font-size:8.5px}table.wide th,table.wide td{padding:4px 3px}
td.num,th.num{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}
tr.head td{font-weight:700;background:#f9fafb}
tr.total td{font-weight:700;border-top:1.5px solid #9aa5b1}
.code{display:block;color:#7b8794;font-size:9px}
.columns{display:flex;gap:16px}.columns>div{flex:1}
.footer{margin-top:14px;padding:10px 12px;border-radius:8px;background:#f4f6f8}
.muted{color:#7b8794}
)css";

QString pageRule(const Page& p) {
    return QStringLiteral("@page{size:%1%2;margin:%3}")
        .arg(p.format, p.landscape ? " landscape" : "", p.margin);
}

QString hero(const Business& b, const QString& eyebrow, const QString& title, const QString& subtitle,
             const QStringList& chips, const QString& side) {
    const QString logo = b.logoUrl.startsWith("https://") || b.logoUrl.startsWith("http://") ||
                                 b.logoUrl.startsWith("data:image/")
                             ? "<img src=\"" + escapeHtml(b.logoUrl) + "\" alt=\"\">"
                             : escapeHtml(b.initials());
    return QStringLiteral("<div class=\"hero\"><div class=\"who\"><div class=\"logo\">%1</div><div><div "
                          "class=\"eyebrow\">%2</div>"
                          "<h1>%3</h1><div class=\"sub\">%4</div><div><b>%5</b> · %6</div><div "
                          "class=\"chips\">%7</div></div></div>"
                          "<div class=\"side\">%8</div></div>")
        .arg(logo, escapeHtml(eyebrow), escapeHtml(title), escapeHtml(subtitle), escapeHtml(b.name),
             escapeHtml(b.role), chips.join(QString()), side);
}

QStringList detailChips(const Business& b, const QList<QPair<QString, QString>>& first = {}) {
    QStringList chips;
    QList<QPair<QString, QString>> all = first;
    all += {{"Industry", b.industry}, {"Email", b.email}, {"Phone", b.phone}, {"Address", b.address}};
    for (const auto& [label, value] : all)
        if (!value.isEmpty())
            chips << "<span class=\"chip\">" + escapeHtml(label) + ": " + escapeHtml(value) + "</span>";
    return chips;
}

QString sideItem(const QString& label, const QString& value) {
    return "<div>" + escapeHtml(label) + "<b>" + escapeHtml(value) + "</b></div>";
}

QString card(const QString& label, const QString& value, const QString& tone = {}) {
    return QStringLiteral("<div class=\"card\"><span>%1</span><b class=\"%2\">%3</b></div>")
        .arg(escapeHtml(label), tone, escapeHtml(value));
}

QString tone(Money m) {
    return m.isNegative() ? "neg" : m.cents() > 0 ? "pos" : QString();
}

QString accountName(const QJsonObject& a) {
    const QString name = a.value("account_name").toString();
    return name.isEmpty() ? "Unnamed account" : name;
}

QString document(const Page& p, const QString& title, const QString& body) {
    return QStringLiteral("<!DOCTYPE html><html lang=\"en-ZA\"><head><meta "
                          "charset=\"utf-8\"><title>%1</title><style>%2%3</style></head>"
                          "<body>%4</body></html>")
        .arg(escapeHtml(title), pageRule(p), QString::fromLatin1(kStyle), body);
}

QString balanceSheet(const QJsonObject& s, const Business& b, const QDateTime& at) {
    const Money netIncome = amount(s.value("net_income"));
    const bool showIncome = netIncome.cents() != 0;
    const bool balanced = s.value("is_balanced").toBool();
    const Money assets = amount(s.value("assets").toObject().value("total"));
    const Money rightSide = amount(s.value("total_liabilities_and_equity"));
    const QString rightLabel = showIncome ? "Liabilities + Equity + Net Income" : "Liabilities + Equity";
    auto section = [&](const QString& title, const char* key, bool withIncome) {
        const QJsonObject part = s.value(key).toObject();
        QString rows;
        // Every row keeps its sign, so a contra balance (accumulated depreciation, VAT refundable
        // among the liabilities, an accumulated loss in equity) reads as the reduction it is and
        // the rows add up to the total.
        for (const QJsonValue& v : part.value("accounts").toArray())
            rows += "<tr><td>" + escapeHtml(accountName(v.toObject())) + "</td><td class=\"num\">" +
                    escapeHtml(rand(amount(v.toObject().value("amount")))) + "</td></tr>";
        if (withIncome)
            rows += "<tr><td>Net Income</td><td class=\"num\">" + escapeHtml(rand(netIncome)) + "</td></tr>";
        if (rows.isEmpty()) rows = "<tr><td colspan=\"2\" class=\"muted\">No accounts to display</td></tr>";
        const Money total =
            withIncome ? add(amount(part.value("total")), netIncome) : amount(part.value("total"));
        return "<h2>" + escapeHtml(title) +
               "</h2><table><tr><th>Account</th><th class=\"num\">Amount</th></tr>" + rows +
               "<tr class=\"total\"><td>Total " + escapeHtml(title) + "</td><td class=\"num\">" +
               escapeHtml(rand(total)) + "</td></tr></table>";
    };
    QString body =
        hero(b, "Bookkeeping Statement", "Balance Sheet",
             "A landscape summary of assets, liabilities, and equity with branded portfolio details prepared "
             "for export and sharing.",
             detailChips(b),
             sideItem("Reporting Date", dates::writtenFromIso(s.value("as_of_date").toString())) +
                 sideItem("Exported", QLocale(QLocale::English).toString(at, "d MMM yyyy, HH:mm")) +
                 sideItem("Balance Status", balanced ? "Balanced" : "Out of Balance"));
    body += "<div class=\"cards\">" + card("Currency", "ZAR") + card("Total Assets", rand(assets)) +
            card(rightLabel, rand(rightSide)) +
            card("Difference", rand(amount(s.value("difference"))), balanced ? QString() : "neg") + "</div>";
    body += "<div class=\"columns\"><div>" + section("Assets", "assets", false) + "</div><div>" +
            section("Liabilities", "liabilities", false) + section("Equity", "equity", showIncome) +
            "</div></div>";
    body += "<div class=\"footer\"><b>Accounting Equation Review</b><p>Assets should equal liabilities plus "
            "equity" +
            QString(showIncome ? ", including current net income," : "") +
            " for the statement to be considered balanced.</p>";
    if (!balanced)
        body += "<p class=\"neg\">Difference detected: " + escapeHtml(rand(amount(s.value("difference")))) +
                "</p>";
    body += "<b>Equation Summary</b><table><tr><td>Total Assets</td><td class=\"num\">" +
            escapeHtml(rand(assets)) + "</td></tr><tr><td>" + escapeHtml(rightLabel) +
            "</td><td class=\"num\">" + escapeHtml(rand(rightSide)) +
            "</td></tr><tr><td>Status</td><td class=\"num\">" + (balanced ? "Balanced" : "Review Needed") +
            "</td></tr></table></div>";
    return body;
}

// One section's accounts summed over the months, in the order they first appear.
struct Lines {
    QStringList names;
    QMap<QString, QMap<QString, Money>> byMonth; // account → month → amount
    QMap<QString, Money> totals;                 // month → section total
};

Lines linesOf(const QJsonArray& months, const QString& section) {
    Lines l;
    for (const QJsonValue& mv : months) {
        const QJsonObject m = mv.toObject();
        const QString month = m.value("month").toString();
        const QJsonObject part = m.value(section).toObject();
        l.totals[month] = amount(part.value("total"));
        for (const QJsonValue& av : part.value("accounts").toArray()) {
            const QString name = accountName(av.toObject());
            if (!l.names.contains(name)) l.names << name;
            l.byMonth[name][month] = add(l.byMonth[name][month], amount(av.toObject().value("amount")));
        }
    }
    return l;
}

QString profitLoss(const QJsonObject& s, const Business& b, const QDateTime& at, bool monthly) {
    const Money revenue = amount(s.value("revenue")),
                expenses = add(amount(s.value("expenses")), amount(s.value("cost_of_sales")));
    const Money gross = amount(s.value("gross_profit")), net = amount(s.value("net_income"));
    const double margin = revenue.cents() ? double(net.cents()) * 100.0 / double(revenue.cents()) : 0.0;
    const QString period = dates::writtenFromIso(s.value("start_date").toString()) + " – " +
                           dates::writtenFromIso(s.value("end_date").toString());
    QString body = hero(
        b, "Financial Report", "Profit & Loss",
        "Financial performance analysis for the selected reporting period, prepared for download as a PDF.",
        detailChips(b, {{"Period", period}}),
        sideItem("Reporting Snapshot", monthly ? "Monthly Breakdown" : "Summary View") +
            sideItem("Generated on", QLocale(QLocale::English).toString(at, "d MMM yyyy, HH:mm")));
    body += "<div class=\"cards\">" + card("Revenue", rand(revenue), "pos") +
            card("Expenses", rand(expenses), "neg") + card("Gross Profit", rand(gross), tone(gross)) +
            card("Net Income", rand(net), tone(net)) +
            card("Profit Margin", QString::number(margin, 'f', 1) + "%", tone(net)) + "</div>";

    const QJsonArray months = s.value("months").toArray();
    QStringList keys;
    for (const QJsonValue& m : months)
        keys << m.toObject().value("month").toString();
    if (!monthly) keys.clear(); // one "Total" column
    const Lines rev = linesOf(months, "revenue"), cos = linesOf(months, "cost_of_sales"),
                exp = linesOf(months, "expenses");
    auto sum = [](const QMap<QString, Money>& byMonth) {
        Money total;
        for (const Money& m : byMonth)
            total = add(total, m);
        return total;
    };
    auto cells = [&](const std::function<Money(const QString&)>& at, Money total) {
        QString out;
        for (const QString& k : keys)
            out += "<td class=\"num\">" + (at(k).isZero() ? QString("–") : escapeHtml(rand(at(k)))) + "</td>";
        return out + "<td class=\"num\">" + escapeHtml(rand(total)) + "</td>";
    };
    const int span = int(keys.size()) + 2;
    QString rows;
    auto block = [&](const QString& title, const Lines& l, const QString& totalLabel) {
        rows += "<tr class=\"head\"><td colspan=\"" + QString::number(span) + "\">" + escapeHtml(title) +
                "</td></tr>";
        for (const QString& name : l.names)
            rows += "<tr><td>" + escapeHtml(name) + "</td>" +
                    cells([&](const QString& k) { return l.byMonth.value(name).value(k); },
                          sum(l.byMonth.value(name))) +
                    "</tr>";
        rows += "<tr class=\"total\"><td>" + escapeHtml(totalLabel) + "</td>" +
                cells([&](const QString& k) { return l.totals.value(k); }, sum(l.totals)) + "</tr>";
    };
    auto figureRow = [&](const QString& label, const QString& key) {
        QMap<QString, Money> byMonth;
        for (const QJsonValue& m : months)
            byMonth[m.toObject().value("month").toString()] = amount(m.toObject().value(key));
        rows += "<tr class=\"total\"><td>" + escapeHtml(label) + "</td>" +
                cells([&](const QString& k) { return byMonth.value(k); }, amount(s.value(key))) + "</tr>";
    };
    block("Revenue", rev, "Total Revenue");
    if (!cos.names.isEmpty()) block("Cost of Sales", cos, "Total Cost of Sales");
    figureRow("Gross Profit", "gross_profit");
    block("Expenses", exp, "Total Expenses");
    figureRow("Net Income", "net_income");
    QString head = "<tr><th>Account</th>";
    for (const QString& k : keys)
        head += "<th class=\"num\">" +
                escapeHtml(
                    QLocale(QLocale::English).toString(QDate::fromString(k + "-01", Qt::ISODate), "MMM yy")) +
                "</th>";
    head += "<th class=\"num\">Total</th></tr>";
    body += monthly ? QStringLiteral("<h2>Detailed Monthly Statement</h2><p class=\"note\">Revenue, cost of "
                                     "sales, expenses, and calculated "
                                     "lines across each visible month.</p>")
                    : QStringLiteral("<h2>Statement Summary</h2><p class=\"note\">Revenue, expenses, and net "
                                     "income for the selected "
                                     "reporting period.</p>");
    body += QString(keys.size() > 4 ? "<table class=\"wide\">" : "<table>") + head + rows + "</table>";
    return body;
}

QString trialBalance(const QJsonObject& s, const Business& b, const QDateTime& at) {
    const QString currency = b.currency;
    const QJsonObject totals = s.value("totals").toObject();
    const Money debit = amount(totals.value("total_debits")), credit = amount(totals.value("total_credits"));
    const Money difference = amount(totals.value("difference"));
    const bool balanced = s.value("is_balanced").toBool();
    const QString date = dates::writtenFromIso(s.value("as_of_date").toString());
    QString body =
        hero(b, "Financial Report", "Trial Balance",
             "Account balances verification report prepared for export on the selected reporting date.",
             detailChips(b, {{"Date", date}}),
             sideItem("Reporting Snapshot", balanced ? "Balanced" : "Out of Balance") +
                 sideItem("Generated on", QLocale(QLocale::English).toString(at, "d MMM yyyy, HH:mm")));
    body += "<div class=\"cards\">" + card("Currency", currency) +
            card("Total Debit", rand(debit, currency)) + card("Total Credit", rand(credit, currency)) +
            card("Difference", rand(difference, currency), balanced ? QString() : "neg") + "</div>";
    body += "<h2>Ledger Balances</h2><p class=\"note\">Debit and credit balances for all accounts with "
            "non-zero values as of the selected "
            "reporting date.</p>";
    body += "<table><tr><th>Account Name</th><th class=\"num\">Debit (" + escapeHtml(currency) +
            ")</th><th class=\"num\">Credit (" + escapeHtml(currency) + ")</th></tr>";
    const QJsonArray accounts = s.value("accounts").toArray();
    if (accounts.isEmpty())
        body += "<tr><td colspan=\"3\" class=\"muted\">No account balances to display</td></tr>";
    for (const QJsonValue& v : accounts) {
        const QJsonObject a = v.toObject();
        const Money d = amount(a.value("debit_balance")), c = amount(a.value("credit_balance"));
        body += "<tr><td>" + escapeHtml(accountName(a)) + "<span class=\"code\">" +
                escapeHtml(a.value("account_code").toString()) + "</span></td><td class=\"num\">" +
                (d.cents() ? escapeHtml(rand(d, currency)) : QString()) + "</td><td class=\"num\">" +
                (c.cents() ? escapeHtml(rand(c, currency)) : QString()) + "</td></tr>";
    }
    body += "<tr class=\"total\"><td>Totals</td><td class=\"num\">" + escapeHtml(rand(debit, currency)) +
            "</td><td class=\"num\">" + escapeHtml(rand(credit, currency)) + "</td></tr></table>";
    if (absolute(difference).cents() >= 1)
        body += "<p class=\"neg\">Difference: " + escapeHtml(rand(difference, currency)) +
                " (Debits - Credits)</p>";
    body += "<div class=\"footer\">" + QString(balanced ? "Balanced (Debits = Credits)" : "Out of Balance") +
            " — As of " + escapeHtml(date) + "</div>";
    return body;
}

} // namespace

QString Business::initials() const {
    const QStringList words = name.split(' ', Qt::SkipEmptyParts);
    QString out;
    for (int i = 0; i < qMin(2, int(words.size())); ++i)
        out += words[i].at(0).toUpper();
    return out.isEmpty() ? "PF" : out;
}

Business business(const QJsonObject& p) {
    Business b;
    auto text = [&](const char* key) { return p.value(key).toString().trimmed(); };
    b.name = !text("trading_name").isEmpty() ? text("trading_name")
             : !text("name").isEmpty()       ? text("name")
                                             : "Portfolio";
    b.role = text("role").isEmpty() ? "Active workspace" : text("role");
    b.logoUrl = text("logo_url");
    b.industry = text("industry");
    b.email = text("email");
    b.phone = !text("phone_number").isEmpty() ? text("phone_number") : text("phone");
    QStringList address;
    for (const char* key :
         {"address_street", "address_city", "address_province", "address_postal_code", "address_country"})
        if (!text(key).isEmpty()) address << text(key);
    b.address = address.join(", ");
    b.currency = text("currency").isEmpty() ? "ZAR" : text("currency");
    return b;
}

Page page(Kind kind, const QJsonObject& statement, bool monthly) {
    switch (kind) {
    case Kind::BalanceSheet:
        return {"A4", true, "0"};
    case Kind::TrialBalance:
        return {"A4", false, "2mm"};
    case Kind::ProfitLoss:
        return {"A4", monthly && statement.value("months").toArray().size() > 4, "4mm"};
    }
    return {};
}

QString html(Kind kind, const QJsonObject& statement, const Business& b, const QDateTime& generatedAt,
             bool monthly) {
    const Page p = page(kind, statement, monthly);
    // Pages without a margin of their own keep their content off the paper's edge.
    const QString inset = p.margin == "0" ? "<div style=\"padding:10mm\">" : "<div>";
    switch (kind) {
    case Kind::BalanceSheet:
        return document(p, "Balance Sheet", inset + balanceSheet(statement, b, generatedAt) + "</div>");
    case Kind::ProfitLoss:
        return document(p, "Profit & Loss",
                        inset + profitLoss(statement, b, generatedAt, monthly) + "</div>");
    case Kind::TrialBalance:
        return document(p, "Trial Balance", inset + trialBalance(statement, b, generatedAt) + "</div>");
    }
    return {};
}

QString fileName(Kind kind, qint64 portfolioId, const QJsonObject& s, bool monthly) {
    switch (kind) {
    case Kind::BalanceSheet:
        return QStringLiteral("balance-sheet_%1_%2.pdf")
            .arg(portfolioId)
            .arg(s.value("as_of_date").toString());
    case Kind::TrialBalance:
        return QStringLiteral("trial-balance_%1_%2.pdf")
            .arg(portfolioId)
            .arg(s.value("as_of_date").toString());
    case Kind::ProfitLoss:
        return QStringLiteral("profit-loss_%1_%2_%3%4.pdf")
            .arg(portfolioId)
            .arg(s.value("start_date").toString(), s.value("end_date").toString(), monthly ? "_monthly" : "");
    }
    return {};
}

} // namespace statement_document
