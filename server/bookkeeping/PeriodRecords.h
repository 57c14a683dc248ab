#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <utility>

// A portfolio's financial periods as stored, one per financial year.
namespace period_records {
QJsonArray all(qint64 portfolioId);
// The period, or 404.
QJsonObject period(qint64 portfolioId, qint64 id);
// Saves a checked period (year, period_name, financial_year_name, start_date, end_date, status):
// the year's period changed when there is one (its status kept), else a new one. Answers its id and
// whether it is new.
std::pair<qint64, bool> store(qint64 portfolioId, const QJsonObject& period);
// Writes a checked period over the one with this id.
void update(qint64 portfolioId, qint64 id, const QJsonObject& period);
} // namespace period_records
