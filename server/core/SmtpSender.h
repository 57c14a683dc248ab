#pragma once
#include "Outbox.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct SmtpSettings {
    QString host;
    int port = 587;
    QString security = "starttls"; // "starttls", "tls" or "none"
    QString user;
    QString password;
    QString from;
    QString fromName; // the business the mail comes from
    // Whether the relay may be on a local or private network: the operator's own may; a portfolio's
    // only when the operator allows it (see MailHosts.h).
    bool innerAllowed = true;
    bool configured() const { return !host.isEmpty() && !from.isEmpty(); }
};

// Sends the outbox through SMTP relays on a thread of its own: claims each waiting
// message whose portfolio (or the server) has a relay, sends it, marks it sent, or
// records the failure and tries again later (at most five times). A message without
// a relay waits, unclaimed, until one is set up.
class SmtpSender {
public:
    // The relay for a portfolio's messages (0: the service's own); not configured() when none.
    using SettingsFor = std::function<SmtpSettings(qint64 portfolioId)>;
    explicit SmtpSender(SettingsFor settingsFor);
    ~SmtpSender();
    void wake(); // a message was put in the outbox, or a relay was set up
    // Sends what waits now; answers how many went out. Used by the thread and by tests.
    int sendWaiting();
    // Claims one message and sends it now, answering what happened.
    outbox::Delivery sendNow(qint64 messageId, qint64 portfolioId);
    // One message through one relay; false with the server's answer in error.
    static bool send(const SmtpSettings& settings, const QString& to, const QString& subject,
                     const QString& body, const QList<outbox::Attachment>& files, QString& error);

private:
    bool claim(qint64 id);
    outbox::Delivery sendClaimed(qint64 id, const SmtpSettings& settings);
    SettingsFor settingsFor_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool pending_ = true;
    std::thread thread_;
};
