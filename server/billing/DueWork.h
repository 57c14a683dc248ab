#pragma once
#include <QDateTime>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// What falls due at an instant for every portfolio: payment reminders and recurring invoices,
// run by `norvy-server --run-due-at` (and by a running server once a day would do it the same).
// Each piece is claimed in the database before it is done, so servers sharing one database
// never both do it, and a day missed while no server ran is done once when one runs again.
namespace due_work {

// The day it is at `at` where the portfolio keeps its books (its time zone), YYYY-MM-DD.
QString dayAt(qint64 portfolioId, const QDateTime& at);

// E-mails the invoice to its client with its PDF and pay link: `subject` and `opening` take the
// invoice number and then the business name / due date ("Invoice %1 from %2", "… due on %2.").
// With a claim, the claim and the message are one transaction and nothing goes when it fails.
// Answers whether it was put in the outbox.
bool mailInvoice(qint64 portfolioId, qint64 invoiceId, const QString& subject, const QString& opening,
                 const std::function<bool(const QString& email)>& claim = {});

// Runs one piece again when it lost a race with another server (a serialisation failure, a
// number taken at the same moment); its claim then tells it the other did it.
bool retried(const std::function<bool()>& piece);

struct Done {
    int reminders = 0, invoices = 0;
};
Done runAt(const QDateTime& at);

} // namespace due_work

// Runs runAt with the real clock when the server starts and every ten minutes after, on a thread
// of its own: a day's work is done in its first minutes, a day missed while down on the start.
class DueWorkTicker {
public:
    DueWorkTicker();
    ~DueWorkTicker();

private:
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::condition_variable woken_;
    std::thread thread_;
};
