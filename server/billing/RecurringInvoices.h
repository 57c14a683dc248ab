#pragma once
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

// Recurring invoices: a client's schedule (weekly, monthly on the start's day, yearly; from a
// start, until an end date or a number of invoices) that makes each invoice on its day from the
// portfolio's series, sent to the client or kept as a draft for review. A paused schedule makes
// nothing, and on resuming skips the days it was paused.
namespace recurring_invoices {

// The days a schedule row falls on up to `until` (YYYY-MM-DD), within its end and count.
QStringList daysUpTo(const QJsonObject& schedule, const QString& until);

// Makes every invoice due by the portfolios' days at `at` that no server made yet; answers how many.
int makeDue(const QDateTime& at);

// The schedule as the program reads it, with the invoices it made (404 for another portfolio's).
QJsonObject find(qint64 portfolioId, qint64 scheduleId);
QJsonObject json(const QJsonObject& row);

} // namespace recurring_invoices
