#include "AutoRun.h"

#include "PayrollSettingsRecords.h"
#include "SchedulerClock.h"
#include "core/Clock.h"
#include "core/Outbox.h"
#include "http/HttpError.h"
#include "payroll/runs/RunProcessing.h"
#include "payroll/runs/RunRecords.h"
#include "storage/Database.h"

#include <QLocale>
#include <cstdio>

namespace payroll_auto_run {
namespace {
QString monthName(const QDate& d) {
    return QLocale(QLocale::English, QLocale::SouthAfrica).toString(d, "MMMM yyyy");
}

// Inserts the execution's log row; false when a server (this one earlier, or another) has it.
qint64 claim(qint64 portfolioId, const QString& period, const QDateTime& now) {
    try {
        if (sql::run("INSERT INTO cron_logs (portfolio_id, job_key, period, status, started_at) "
                     "VALUES (?, ?, ?, 'running', ?) ON CONFLICT DO NOTHING",
                     {portfolioId, kJobKey, period, clock_text::at(now)})
                .numRowsAffected() != 1)
            return 0;
    } catch (const DatabaseError& e) {
        if (e.kind == DatabaseError::Failed) throw;
        return 0;
    }
    return sql::scalar("SELECT id FROM cron_logs WHERE portfolio_id = ? AND job_key = ? AND period = ?",
                       {portfolioId, kJobKey, period})
        .toLongLong();
}

void finish(qint64 logId, const QString& status, const QString& summary, qint64 runId, const QDateTime& now) {
    sql::run("UPDATE cron_logs SET status = ?, summary = ?, payroll_run_id = ?, finished_at = ? WHERE id = ?",
             {status, summary, runId ? QVariant(runId) : QVariant(), clock_text::at(now), logId});
}

// Tells the actor and the owner, once, that the month's run was not made.
void notifyFailure(qint64 portfolioId, const QString& actorEmail, const QDate& month, const QString& why) {
    QStringList to;
    if (!actorEmail.isEmpty()) to << actorEmail;
    const QString owner = sql::scalar("SELECT u.email FROM portfolios p JOIN users u ON u.id = p.owner_id "
                                      "WHERE p.id = ?",
                                      {portfolioId})
                              .toString();
    if (!owner.isEmpty() && !to.contains(owner, Qt::CaseInsensitive)) to << owner;
    const QString subject = "Automatic payroll for " + monthName(month) + " failed";
    const QString body = QStringLiteral("The automatic payroll run for %1 could not be completed:\n\n%2\n\n"
                                        "It will not be tried again for this month. Open Payroll Runs to "
                                        "make or finish the run by hand.")
                             .arg(monthName(month), why);
    for (const QString& address : to)
        outbox::put(portfolioId, address, subject, body);
}

void execute(qint64 portfolioId, const payroll_settings::Stored& s, const QDate& due, qint64 logId,
             const QDateTime& now) {
    const QDate first(due.year(), due.month(), 1), last = first.addMonths(1).addDays(-1);
    const QJsonObject actor = payroll_settings::actor(portfolioId, s.actorUserId);
    qint64 runId = 0;
    try {
        if (actor.isEmpty())
            throw HttpError{
                403, "The auto-run actor is no longer an owner or administrator of the portfolio.", {}};
        if (const auto existing = sql::one(
                "SELECT id, run_number FROM payroll_runs WHERE portfolio_id = ? AND pay_period_start = ? AND "
                "pay_period_end = ? AND status <> 'cancelled' ORDER BY id LIMIT 1",
                {portfolioId, first.toString(Qt::ISODate), last.toString(Qt::ISODate)})) {
            finish(logId, "skipped",
                   QStringLiteral("Run %1 already covers %2; no second run was made.")
                       .arg(existing->value("run_number").toVariant().toString(), monthName(due)),
                   existing->value("id").toInteger(), now);
            return;
        }
        const QDate payment = s.payDay ? dueDate(*s.payDay, due.year(), due.month()) : due;
        const qint64 actorId = actor.value("id").toInteger();
        runId = run_records::create(portfolioId, actorId,
                                    {{"pay_period_start", first.toString(Qt::ISODate)},
                                     {"pay_period_end", last.toString(Qt::ISODate)},
                                     {"payment_date", payment.toString(Qt::ISODate)},
                                     {"notes", "Made by automatic payroll"}});
        const run_processing::Outcome outcome = run_processing::process(portfolioId, runId);
        if (s.approve) run_records::approve(portfolioId, runId, actorId);
        const QString number =
            sql::scalar("SELECT run_number FROM payroll_runs WHERE id = ?", {runId}).toString();
        finish(logId, "success",
               QStringLiteral("Run %1 for %2: %3 payslip%4, net pay %5, %6.")
                   .arg(number, monthName(due))
                   .arg(outcome.created)
                   .arg(outcome.created == 1 ? "" : "s")
                   .arg(outcome.net.display(), s.approve ? "approved" : "left for review"),
               runId, now);
    } catch (const HttpError& e) {
        const QString why = runId ? "The run was created but not processed: " + e.message : e.message;
        finish(logId, "failed", why, runId, now);
        notifyFailure(portfolioId, actor.value("email").toString(), due, why);
    } catch (const std::exception& e) {
        const QString why = QString::fromUtf8(e.what());
        finish(logId, "error", why, runId, now);
        notifyFailure(portfolioId, actor.value("email").toString(), due, why);
    }
}
} // namespace

QDate dueDate(int day, int year, int month) {
    const QDate first(year, month, 1);
    return QDate(year, month, qMin(day, first.daysInMonth()));
}

std::optional<QDate> nextRunDate(qint64 portfolioId, QDate today) {
    const payroll_settings::Stored s = payroll_settings::stored(portfolioId);
    if (!s.autoRun || !s.day) return std::nullopt;
    for (QDate month(today.year(), today.month(), 1);; month = month.addMonths(1)) {
        const QDate due = dueDate(*s.day, month.year(), month.month());
        const bool made = sql::scalar("SELECT COUNT(*) FROM cron_logs WHERE portfolio_id = ? AND job_key = ? "
                                      "AND period = ?",
                                      {portfolioId, kJobKey, month.toString("yyyy-MM")})
                              .toInt() > 0;
        if (due >= today && !made) return due;
        if (month.year() > today.year() + 1) return std::nullopt;
    }
}

int runDue(const QDateTime& now) {
    int attempted = 0;
    const QJsonArray schedules =
        sql::all("SELECT portfolio_id FROM payroll_settings WHERE auto_run_enabled = 1 "
                 "AND auto_run_day IS NOT NULL ORDER BY portfolio_id");
    for (const QJsonValue& row : schedules) {
        const qint64 pid = row["portfolio_id"].toInteger();
        const payroll_settings::Stored s = payroll_settings::stored(pid);
        const QDate today = scheduler_clock::today(pid, now);
        // Last month's day too: one missed at a month's end is made up in the next.
        for (const QDate month :
             {QDate(today.year(), today.month(), 1).addMonths(-1), QDate(today.year(), today.month(), 1)}) {
            const QDate due = dueDate(*s.day, month.year(), month.month());
            if (due > today || (s.enabledOn && due < *s.enabledOn)) continue;
            if (const qint64 logId = claim(pid, month.toString("yyyy-MM"), now)) {
                execute(pid, s, due, logId, now);
                ++attempted;
            }
        }
    }
    return attempted;
}
} // namespace payroll_auto_run

AutoRunTicker::AutoRunTicker() {
    thread_ = std::thread([this] {
        while (!stop_) {
            try {
                payroll_auto_run::runDue(scheduler_clock::now());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "norvy-server: automatic payroll: %s\n", e.what());
            }
            std::unique_lock lock(mutex_);
            woken_.wait_for(lock, std::chrono::seconds(60), [this] { return stop_.load(); });
        }
    });
}

AutoRunTicker::~AutoRunTicker() {
    stop_ = true;
    woken_.notify_all();
    if (thread_.joinable()) thread_.join();
}
