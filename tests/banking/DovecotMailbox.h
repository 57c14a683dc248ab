#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's Dovecot on loopback with one catch-all mailbox (any user name, one password), its
// configuration written here into a folder of its own; stopped with the object. Messages are
// delivered by writing them into the mailbox's Maildir, as a local delivery agent does.
class DovecotMailbox {
public:
    DovecotMailbox() = default;
    ~DovecotMailbox();
    DovecotMailbox(const DovecotMailbox&) = delete;
    DovecotMailbox& operator=(const DovecotMailbox&) = delete;

    bool start(const QString& password); // false with error() when Dovecot is missing or fails
    QString error() const { return error_; }
    QString url() const; // "imap://127.0.0.1:port/INBOX"
    void deliver(const QByteArray& message);

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    int delivered_ = 0;
    uint uid_ = 0, gid_ = 0;
    QString error_;
};
