#pragma once
#include <QDate>
#include <QJsonArray>
#include <QString>
#include <QStringList>

// SARS's VAT categories and the tax periods they give: A every two months ending January, March,
// May, July, September and November; B every two months ending February, April, June, August,
// October and December; C every month; D every six months ending February and August.
namespace vat_periods {

inline const QStringList kCategories = {"A", "B", "C", "D"};

struct Period {
    QDate start, end;
};

// The tax period of the category that holds `day`.
Period holding(const QString& category, const QDate& day);
// The `count` periods ending with the one that holds `day`, newest first: start, end, label
// ("Mar 2027 – Apr 2027", or "Mar 2027" for a month).
QJsonArray recent(const QString& category, const QDate& day, int count);

} // namespace vat_periods
