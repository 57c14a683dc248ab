/*
 * Finds reminders that have fallen due and puts one message per recipient in the outbox.
 * ReminderTicker runs sendDue on its own thread, pausing up to 30 seconds between passes. sendDue
 * works out upcoming starts and due times, and sendOnce claims each reminder in
 * calendar_reminders_sent before writing its messages, so that repeated passes and several servers
 * sharing the database send it once.
 */
#include "EventReminders.h"

#include "EventRecurrence.h"
#include "EventTimes.h"
#include "core/Clock.h"
#include "core/Outbox.h"
#include "storage/Database.h"

#include <QJsonDocument>
#include <QLocale>
#include <cstdio>

namespace event_reminders {
namespace {
// Limits both the query and the expansion of series in sendDue. A longer lead offered in
// EventRecords.cpp without raising this would be noticed late, only once the start is within a
// week.
constexpr int kLongestLeadMinutes = 10080; // a week, the longest reminder offered

// The start carries the event's zone, so the date and time shown are local to the event. An
// all-day event shows no time.
QString message(const QJsonObject& row, const QDateTime& start, int minutes) {
    const QLocale en(QLocale::English, QLocale::UnitedKingdom);
    QStringList lines{row.value("title").toString(), ""};
    lines << "When: " + (row.value("all_day").toInt() == 1
                             ? en.toString(start.date(), "dddd d MMMM yyyy") + " (all day)"
                             : en.toString(start, "dddd d MMMM yyyy, HH:mm") + " (" +
                                   row.value("timezone").toString() + ")");
    if (const QString l = row.value("location").toString(); !l.isEmpty()) lines << "Where: " + l;
    if (const QString u = row.value("meeting_url").toString(); !u.isEmpty()) lines << "Join: " + u;
    if (const QString d = row.value("description").toString(); !d.isEmpty()) lines << "" << d;
    // The largest unit is tested first, because 10080 also divides by 1440 and by 60. So 10080
    // reads "a week", 1440 "a day", 60 "1 hour" and 15 "15 minutes".
    lines << ""
          << QStringLiteral("This reminder was sent %1 before the start.")
                 .arg(minutes % 10080 == 0  ? "a week"
                      : minutes % 1440 == 0 ? "a day"
                      : minutes % 60 == 0
                          ? QStringLiteral("%1 hour%2").arg(minutes / 60).arg(minutes == 60 ? "" : "s")
                          : QStringLiteral("%1 minutes").arg(minutes));
    return lines.join("\n");
}

// The owner comes first, then the attendees who haven't declined. The comparison ignores case, so
// an owner who is also listed as an attendee gets one message.
QStringList recipients(const QJsonObject& row) {
    QStringList to;
    if (const QVariant owner =
            sql::scalar("SELECT email FROM users WHERE id = ?", {row.value("user_id").toInteger()});
        owner.isValid())
        to << owner.toString();
    for (const QJsonValue& a :
         sql::all("SELECT email FROM calendar_attendees WHERE event_id = ? AND response_status <> "
                  "'declined' ORDER BY id",
                  {row.value("id").toInteger()}))
        if (!to.contains(a["email"].toString(), Qt::CaseInsensitive)) to << a["email"].toString();
    return to;
}

// Records and sends one reminder; false when another server (or an earlier pass) sent it.
bool sendOnce(const QJsonObject& row, const QDateTime& start, int minutes, const QDateTime& now) {
    try {
        sql::Transaction tx;
        // The key is the occurrence's instant, so an event moved to another time can be reminded
        // of again.
        const QString key = clock_text::at(start);
        // The insert is the claim: when the same event, start and lead are already recorded, no
        // row is added and nothing is sent. The claim is committed only after the messages are in
        // the outbox, so an error before that leaves it open for a later pass.
        if (sql::run("INSERT INTO calendar_reminders_sent (event_id, occurrence_start, minutes_before, "
                     "sent_at) VALUES "
                     "(?, ?, ?, ?) ON CONFLICT DO NOTHING",
                     {row.value("id").toInteger(), key, minutes, clock_text::at(now)})
                .numRowsAffected() != 1)
            return false;
        const QString subject = "Reminder: " + row.value("title").toString();
        for (const QString& to : recipients(row))
            outbox::put(row.value("portfolio_id").toInteger(), to, subject, message(row, start, minutes));
        tx.commit();
        return true;
    } catch (const DatabaseError& e) {
        // Failed is passed on and ends the whole pass; ReminderTicker logs it and tries again on
        // the next one. Other kinds count as the reminder being taken.
        if (e.kind == DatabaseError::Failed) throw;
        return false; // a twin on another server holds or sent it
    }
}
} // namespace

// Returns the number of reminders sent, one for each occurrence and lead, not the number of
// messages.
int sendDue(const QDateTime& now) {
    // Events whose next start lies within the longest reminder's reach.
    const QJsonArray rows =
        sql::all("SELECT * FROM calendar_events WHERE reminder_enabled = 1 AND starts_at <= ? AND "
                 "(recurs_until IS NULL OR "
                 "recurs_until > ?) ORDER BY id",
                 {clock_text::at(now.addSecs(60LL * kLongestLeadMinutes)), clock_text::at(now)});
    int sent = 0;
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        const QJsonArray minutesList =
            QJsonDocument::fromJson(row.value("reminder_minutes_before").toString().toUtf8()).array();
        if (minutesList.isEmpty()) continue;
        const QTimeZone zone = event_times::zone(row.value("timezone").toString());
        const QDateTime first = *event_times::parseLocal(row.value("start_datetime").toString(), zone);
        // Reminders already due when the event was last saved are not sent. An event for 10:30
        // saved at 10:00 gets its 15-minute reminder at 10:15, but not the 60-minute one that
        // would have been due at 9:30.
        const QDateTime saved = QDateTime::fromString(row.value("updated_at").toString(), Qt::ISODateWithMs);
        QList<QDateTime> starts;
        const QString rule = row.value("recurrence_rule").toString();
        if (rule.isEmpty()) {
            starts << first;
        } else {
            QList<QDate> skipped;
            for (const QJsonValue& d :
                 QJsonDocument::fromJson(row.value("recurrence_exceptions").toString().toUtf8()).array())
                skipped << QDate::fromString(d.toString(), "yyyy-MM-dd");
            // A length of one second leaves out occurrences already under way, since only the
            // start matters here. The limit of 50 is ample, as a daily event has about seven
            // starts in a week.
            starts = event_recurrence::occurrences(rule, first, 1, skipped, now,
                                                   now.addSecs(60LL * kLongestLeadMinutes), 50);
        }
        for (const QDateTime& start : starts) {
            // Nothing is sent once the event has begun. A reminder missed while the server was
            // down still goes out late if the start is ahead.
            if (start <= now) continue;
            for (const QJsonValue& m : minutesList) {
                const QDateTime due = start.addSecs(-60LL * m.toInt());
                if (due <= now && due >= saved && sendOnce(row, start, m.toInt(), now)) ++sent;
            }
        }
    }
    return sent;
}
} // namespace event_reminders

ReminderTicker::ReminderTicker() {
    thread_ = std::thread([this] {
        while (!stop_) {
            // An exception leaving the thread's function would end the whole process, so a failed
            // pass is logged and the loop goes on.
            try {
                event_reminders::sendDue(QDateTime::currentDateTimeUtc());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "norvy-server: reminders: %s\n", e.what());
            }
            std::unique_lock lock(mutex_);
            // The condition is checked again on each wake-up, so a spurious one doesn't start a
            // pass early.
            woken_.wait_for(lock, std::chrono::seconds(30), [this] { return stop_.load(); });
        }
    });
}

// The flag is set before the notification so that the woken thread sees it. The join lets a pass
// under way finish and keeps the members alive until the thread has stopped using them.
ReminderTicker::~ReminderTicker() {
    stop_ = true;
    woken_.notify_all();
    if (thread_.joinable()) thread_.join();
}
