#pragma once
#include <QDateTime>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Reminders go out by e-mail through the outbox at their time, once: to the event's owner and its
// attendees, for each occurrence and each "minutes before" chosen. A reminder is due once its time
// has come and its occurrence has not yet started; one that was already due when the event was
// last saved is not sent. Each sent reminder is recorded under a key (event, occurrence, minutes)
// in the same transaction as its message, so of several servers sharing a database one sends it.
namespace event_reminders {
// Sends what is due at `now` (the clock is the caller's, so tests and `norvy-server --remind-at`
// choose it); answers how many reminders went into the outbox.
int sendDue(const QDateTime& now);
} // namespace event_reminders

// Runs sendDue with the real clock every 30 seconds on a thread of its own.
class ReminderTicker {
public:
    ReminderTicker();
    ~ReminderTicker();

private:
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::condition_variable woken_;
    std::thread thread_;
};
