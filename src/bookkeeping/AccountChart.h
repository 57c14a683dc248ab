#pragma once
#include <Money.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

struct Reply;

// The rules of the chart of accounts the screens show: the six account types,
// the codes the program assigns, the built-in template chart, and the summary
// figures. No widgets.
namespace account_chart {

struct TypeInfo {
    QString value;     // "cost_of_sales"
    QString formLabel; // "Cost of Sales"
    QString tabLabel;  // "Cost of Sales"
    QChar prefix;      // '5'
    QString tone;      // badge colour: "blue", "orange", "purple", "green", "amber", "grey"
};
// In the order the type selector lists them.
const QList<TypeInfo>& types();
// The type's code prefix; an unknown type takes '9'.
QChar prefix(const QString& type);
// The type value with its first letter upper-cased and underscores as spaces: "Cost of sales".
QString typeText(const QString& type);
// Revenue, liability and equity accounts carry credit balances.
bool isCreditType(const QString& type);

// The next free code for a type among `accounts` (records with account_type and
// account_code): the prefix followed by the lowest number from 100 that no
// account of the type uses. Asset codes 1100, 1101, 1103 give 1102.
QString nextCode(const QString& type, const QJsonArray& accounts);

struct TemplateAccount {
    QString name, type, description;
    bool current = true; // realised or due within twelve months
};
// The 40 accounts of the built-in chart, in order.
const QList<TemplateAccount>& templateChart();
// The code of the template row at `index`: its prefix and 100 + index. The
// template sheet numbers expense accounts with 5; the wizard with 6.
QString templateCode(int index, bool sheet);

// Balance shown in the table: the absolute value for credit types, else signed.
Money shownBalance(const QJsonObject& account);
struct Summary {
    Money totalAssets, totalLiabilities, netWorth, netIncome;
};
Summary summarise(const QJsonArray& accounts);
// Name, code or description contains the text, ignoring case.
bool matches(const QJsonObject& account, const QString& search);

// What a batch row (template sheet, wizard) shows after its create call: empty when created,
// "API failure" for an answer that did not confirm it, else the failure's text or "Request failed".
QString batchRowError(const Reply& reply);

} // namespace account_chart
