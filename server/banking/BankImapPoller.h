#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// The bank feed's catch-all IMAP mailbox, read through libcurl: every unread message is fetched
// (which marks it read) and handed to bank_mail_intake. Polls on a thread of its own every
// configured interval and when woken (the importer's "Run All"); without a mailbox set it
// starts nothing.
namespace bank_imap {
// One pass over the unread messages; answers {read, failed, error}.
QJsonObject pollOnce();
// The unread messages' headers, left unread: {uid, from, to, subject, date} each.
QJsonArray unread(QString& error);
// Whether a mailbox is set up to be polled.
bool configured();
// Asks the running poller for a pass at once; false when none runs.
bool wake();
} // namespace bank_imap

class BankImapPoller {
public:
    BankImapPoller();
    ~BankImapPoller();

private:
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakeAsked_ = false;
    std::thread thread_;
    friend bool bank_imap::wake();
};
