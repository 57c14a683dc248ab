#pragma once
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class Appearance;
class QDate;
class QDateEdit;
class QWidget;
class QVBoxLayout;

// The pieces the business report screens draw with, beside the figure cards and sections of the
// performance reports: status colours, share bars, pies with their labels, the monthly chart and
// the invoice status breakdown the revenue and invoices screens share.
namespace report_parts {

// The colour of an invoice status (paid, outstanding, overdue, draft, sent, viewed, partial).
QColor statusColour(const QString& status);

// A row: the label, the value text and a bar `share` (0 to 1) of the row's width.
void shareRow(QVBoxLayout* section, const QString& label, const QString& value, double share,
              const QColor& colour);

struct Slice {
    QString label; // what the slice's line reads ("Paid: 50%")
    double value;
    QColor colour;
};
// A pie of the slices above zero, with one line per slice beside it.
void pie(QVBoxLayout* section, const QList<Slice>& slices, Appearance& appearance);

// Bars of a report's monthly_last_12 (`ym`, `amount`, `c`): "Mar 25" labels, ticks in K and M.
void monthlyChart(QVBoxLayout* section, const QJsonArray& months, Appearance& appearance);

// "Invoice Status" / "Status Breakdown": a row per status with its count, share and amount, and a
// pie of the statuses with a count.
void statusBreakdown(QVBoxLayout* page, const QString& title, const QJsonObject& byStatus,
                     const QString& currency, Appearance& appearance);

// A date field that may stand empty; its date as YYYY-MM-DD, "" when empty; an invalid date empties it.
QDateEdit* optionalDate(const QString& objectName);
QString dateOf(const QDateEdit* field);
void setDate(QDateEdit* field, const QDate& date);

// Empties `holder` (made with a QVBoxLayout) and answers the layout of a fresh page in it, so a
// report drawn again leaves nothing of the last one behind.
QVBoxLayout* freshPage(QWidget* holder);

// Figure cards four to a row.
void cards(QVBoxLayout* page, const QList<QWidget*>& cards);

} // namespace report_parts
