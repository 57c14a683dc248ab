#pragma once
#include <QDate>
#include <QDateTime>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// The automatic monthly payroll, the job "payroll.auto_run". On its day (capped to the month's
// last day) the month's run is created, processed and, when the schedule says so, approved, in
// the name of the schedule's actor. Each execution is claimed by inserting its log row under the
// key (portfolio, job, month) before anything is made: of several servers on one database one
// makes it, and a month is attempted once, a failure logged and notified but never retried into a
// second run. A day missed while no server ran is made up when one next looks, in the month after
// at the latest; a day that passed before the schedule was turned on is not.
namespace payroll_auto_run {
inline const char* const kJobKey = "payroll.auto_run";

// The day a month's run is due: the day of the month, capped to the month's last day.
QDate dueDate(int day, int year, int month);
// The next day a run will be made for a schedule, seen from `today`; nothing when it is off.
std::optional<QDate> nextRunDate(qint64 portfolioId, QDate today);
// Makes the runs due at `now`; answers how many executions were claimed and attempted.
int runDue(const QDateTime& now);
} // namespace payroll_auto_run

// Runs runDue with the scheduler's clock at start and every minute on a thread of its own.
class AutoRunTicker {
public:
    AutoRunTicker();
    ~AutoRunTicker();

private:
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::condition_variable woken_;
    std::thread thread_;
};
