#pragma once
#include <QDate>
#include <QString>

class Request;

// The period a business report covers: a preset counted where the portfolio is (its time zone and
// its financial year), or two dates the caller chose.
namespace report_period {

struct Period {
    QString preset; // "last_30d", "last_90d", "this_month", "prev_month", "this_year"; empty for chosen dates
    QDate start, end;
};

// The preset's days ending `today`; `yearStart` is the first day of the financial year holding today.
Period ofPreset(const QString& preset, const QDate& today, const QDate& yearStart);
// From the query: `from` and `to` together, else `range` (default "last_30d"); 422 naming the key
// for an unknown preset, an unreadable date, one date alone or a start after the end.
Period read(const Request& request, qint64 portfolioId);

} // namespace report_period
