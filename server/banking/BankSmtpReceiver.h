#pragma once
#include <QString>
#include <atomic>
#include <thread>

// The bank feed's own SMTP receiver, for a mail server that forwards the feed's domain to it:
// plain SMTP (EHLO, MAIL, RCPT, DATA, RSET, NOOP, QUIT) on a thread of its own, one connection at
// a time with a time-out on each read. Recipients outside the domain are refused (it relays
// nothing); a message over the size cap is refused at DATA; every accepted message goes to
// bank_mail_intake. Listens on the address and port given; port 0 starts nothing.
class BankSmtpReceiver {
public:
    BankSmtpReceiver(const QString& host, int port);
    ~BankSmtpReceiver();
    int port() const { return port_; }

private:
    void serve();
    std::atomic<bool> stop_ = false;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};
