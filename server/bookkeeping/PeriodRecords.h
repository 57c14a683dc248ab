#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// A portfolio's financial periods as stored, one per financial year.
namespace period_records {
QJsonArray all(qint64 portfolioId);
// The period, or 404.
QJsonObject period(qint64 portfolioId, qint64 id);
// The period of that year, if there is one.
std::optional<QJsonObject> ofYear(qint64 portfolioId, int year);
// Why a period from `start` to `end` (YYYY-MM-DD) does not fit beside the portfolio's
// other periods (all but `id`): it overlaps one, or leaves days between two that belong
// to no year. Empty when it fits.
QString misfit(qint64 portfolioId, qint64 id, const QString& start, const QString& end);
// Writes a checked period (year, period_name, financial_year_name, start_date, end_date,
// status) over the one with this id, or as a new one when id is 0; answers its id.
qint64 write(qint64 portfolioId, qint64 id, const QJsonObject& period);
} // namespace period_records
