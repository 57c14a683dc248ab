#include "SchedulerClock.h"

#include "storage/Database.h"

#include <QElapsedTimer>
#include <QTimeZone>
#include <mutex>

namespace scheduler_clock {
namespace {
std::mutex guard;
QDateTime startedAt;
QElapsedTimer sinceStart;
} // namespace

void set(const QDateTime& start) {
    const std::lock_guard lock(guard);
    startedAt = start.toUTC();
    sinceStart.start();
}

QDateTime now() {
    const std::lock_guard lock(guard);
    if (!startedAt.isValid()) return QDateTime::currentDateTimeUtc();
    return startedAt.addMSecs(sinceStart.elapsed());
}

QDate today(qint64 portfolioId, const QDateTime& at) {
    QTimeZone zone(
        sql::scalar("SELECT timezone FROM portfolios WHERE id = ?", {portfolioId}).toString().toUtf8());
    if (!zone.isValid()) zone = QTimeZone("Africa/Johannesburg");
    return at.toTimeZone(zone).date();
}
} // namespace scheduler_clock
