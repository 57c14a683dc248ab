#pragma once
#include <QDate>
#include <QDateTime>

// The time the scheduled jobs go by: the real time, or a time set at start (`norvy-server --clock`)
// that then runs on from there, so a test can put the service on any day of any month.
namespace scheduler_clock {
void set(const QDateTime& start);
QDateTime now();
// Today where the portfolio keeps its books (its time zone, else Africa/Johannesburg).
QDate today(qint64 portfolioId, const QDateTime& at);
} // namespace scheduler_clock
