#pragma once
#include "Outbox.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct SmtpSettings {
    QString host;
    int port = 587;
    QString security = "starttls"; // "starttls", "tls" or "none"
    QString user;
    QString password;
    QString from;
    bool configured() const { return !host.isEmpty() && !from.isEmpty(); }
};

// Sends the outbox through an SMTP relay on a thread of its own: claims each
// waiting message, sends it, marks it sent, or records the failure and tries
// again later (at most five times).
class SmtpSender {
public:
    explicit SmtpSender(SmtpSettings settings);
    ~SmtpSender();
    void wake(); // a message was just put in the outbox
    // Sends what waits now; answers how many went out. Used by the thread and by tests.
    int sendWaiting();

private:
    bool send(const QString& to, const QString& subject, const QString& body,
              const QList<outbox::Attachment>& files, QString& error);
    SmtpSettings settings_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool pending_ = true;
    std::thread thread_;
};
