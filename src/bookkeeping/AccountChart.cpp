#include "AccountChart.h"

#include "service/Reply.h"

#include <QSet>

namespace account_chart {

const QList<TypeInfo>& types() {
    static const QList<TypeInfo> list = {{"asset", "Asset", "Assets", '1', "blue"},
                                         {"liability", "Liability", "Liabilities", '2', "orange"},
                                         {"equity", "Equity", "Equity", '3', "purple"},
                                         {"revenue", "Revenue", "Revenue", '4', "green"},
                                         {"cost_of_sales", "Cost of Sales", "Cost of Sales", '5', "amber"},
                                         {"expense", "Expense", "Expense", '6', "grey"}};
    return list;
}

QChar prefix(const QString& type) {
    for (const TypeInfo& t : types())
        if (t.value == type) return t.prefix;
    return '9';
}

QString typeText(const QString& type) {
    QString t = type;
    t.replace('_', ' ');
    if (!t.isEmpty()) t[0] = t[0].toUpper();
    return t;
}

bool isCreditType(const QString& type) {
    return type == "revenue" || type == "liability" || type == "equity";
}

QString nextCode(const QString& type, const QJsonArray& accounts) {
    const QChar p = prefix(type);
    QSet<qint64> used;
    for (const QJsonValue& v : accounts) {
        const QJsonObject a = v.toObject();
        const QString code = a.value("account_code").toVariant().toString();
        if (a.value("account_type").toString() != type || !code.startsWith(p)) continue;
        QString digits;
        for (const QChar c : code.mid(1)) {
            if (!c.isDigit()) break;
            digits += c;
        }
        if (!digits.isEmpty()) used.insert(digits.toLongLong());
    }
    qint64 n = 100;
    while (used.contains(n))
        ++n;
    return p + QString::number(n);
}

const QList<TemplateAccount>& templateChart() {
    static const QList<TemplateAccount> rows = {
        {"Bank Account", "asset", "Primary operating bank account"},
        {"Petty Cash", "asset", "Small cash on hand for incidental expenses"},
        {"Accounts Receivable", "asset", "Amounts owed by customers for credit sales"},
        {"Inventory", "asset", "Goods held for sale"},
        {"Prepaid Expenses", "asset", "Advance payments for services or goods not yet consumed"},
        {"Fixed Assets", "asset", "Long-term tangible assets (equipment, furniture)", false},
        {"Accumulated Depreciation", "asset", "Contra asset reducing fixed asset carrying value", false},
        {"Accounts Payable", "liability", "Amounts owed to suppliers"},
        {"Accrued Expenses", "liability", "Expenses incurred but not yet paid"},
        {"VAT Payable", "liability", "Value-added tax collected and owed to tax authorities"},
        {"Payroll Liabilities", "liability", "Net wages and taxes owed for payroll"},
        {"Loans Payable", "liability", "Outstanding balances on business loans", false},
        {"Owner Capital", "equity", "Owner investments in the business"},
        {"Retained Earnings", "equity", "Accumulated net profits kept in the business"},
        {"Sales Revenue", "revenue", "Income from sale of goods"},
        {"Service Revenue", "revenue", "Income from providing services"},
        {"Other Income", "revenue", "Incidental or non-operational income sources"},
        {"Cost Of Goods Sold", "cost_of_sales", "Direct costs of producing or purchasing goods sold"},
        {"Rent Expense", "expense", "Cost of leasing premises"},
        {"Utilities Expense", "expense", "Electricity, water, internet, and related utilities"},
        {"Salaries Expense", "expense", "Employee compensation and wages"},
        {"Payroll Taxes Expense", "expense", "Employer portion of payroll-related taxes"},
        {"Marketing Expense", "expense", "Advertising, promotions, and marketing costs"},
        {"Insurance Expense", "expense", "Business insurance premiums"},
        {"Office Supplies Expense", "expense", "Consumable office materials"},
        {"Professional Fees Expense", "expense", "Legal, accounting, and consulting fees"},
        {"Depreciation Expense", "expense", "Periodic allocation of fixed asset cost"},
        {"Bank Charges Expense", "expense", "Monthly bank fees and transaction charges"},
        {"Travel Expense", "expense", "Business travel and accommodation costs"},
        {"Salaries And Wages Expense", "expense",
         "Total compensation for employees (if separate from Salaries Expense)"},
        {"Telephone And Internet Expense", "expense", "Telecommunications and internet service costs"},
        {"Rent And Lease Expense", "expense", "Facility and equipment rental / lease payments"},
        {"Electricity Expense", "expense", "Electric utility consumption"},
        {"Water Expense", "expense", "Water and sanitation utility charges"},
        {"Bank Service Charges Expense", "expense", "Service fees charged by financial institutions"},
        {"Printing And Stationery Expense", "expense", "Printed materials and stationery supplies"},
        {"Advertising Expense", "expense", "Paid advertising spend (if separated from Marketing Expense)"},
        {"Accounting And Bookkeeping Expense", "expense", "External accounting & bookkeeping service costs"},
        {"Software Subscriptions Expense", "expense", "Recurring SaaS / software license subscriptions"},
        {"Interest Expense", "expense", "Cost of borrowing funds (loan / credit interest)"}};
    return rows;
}

QString templateCode(int index, bool sheet) {
    const QString type = templateChart().at(index).type;
    const QChar p = sheet && type == "expense" ? QChar('5') : prefix(type);
    return p + QString::number(100 + index);
}

Money shownBalance(const QJsonObject& account) {
    const Money b = Money::fromJsonOrZero(account.value("current_balance"));
    return isCreditType(account.value("account_type").toString()) && b.isNegative()
               ? Money::fromCents(-b.cents())
               : b;
}

Summary summarise(const QJsonArray& accounts) {
    qint64 assets = 0, liabilities = 0, equity = 0, revenue = 0, costs = 0;
    for (const QJsonValue& v : accounts) {
        const QJsonObject a = v.toObject();
        const QString type = a.value("account_type").toString();
        const qint64 shown = shownBalance(a).cents();
        if (type == "asset")
            assets += shown;
        else if (type == "liability")
            liabilities += shown;
        else if (type == "equity")
            equity += shown;
        else if (type == "revenue")
            revenue += shown;
        else if (type == "cost_of_sales" || type == "expense")
            costs += shown;
    }
    return {Money::fromCents(assets), Money::fromCents(liabilities), Money::fromCents(assets - liabilities),
            Money::fromCents(revenue - costs)};
}

bool matches(const QJsonObject& account, const QString& search) {
    const QString s = search.trimmed();
    if (s.isEmpty()) return true;
    for (const char* key : {"account_name", "account_code", "description"})
        if (account.value(key).toVariant().toString().contains(s, Qt::CaseInsensitive)) return true;
    return false;
}

QString batchRowError(const Reply& r) {
    if (r.confirmed()) return {};
    const bool answered = r.status >= 200 && r.status < 300; // but not with success true
    return answered ? QStringLiteral("API failure") : r.errorOr("Request failed");
}

} // namespace account_chart
