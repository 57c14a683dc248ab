#include "DovecotMailbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace {
const QString kDovecot = "/usr/sbin/dovecot";

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

DovecotMailbox::~DovecotMailbox() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
    }
}

QString DovecotMailbox::url() const {
    return QStringLiteral("imap://127.0.0.1:%1/INBOX").arg(port_);
}

bool DovecotMailbox::start(const QString& password) {
    if (!QFile::exists(kDovecot)) {
        error_ = "Dovecot is not installed (dovecot-imapd)";
        return false;
    }
    const QString root = dir_.path();
    // Dovecot's own users walk into the folder.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const char* sub : {"run", "state", "mail/Maildir/new", "mail/Maildir/cur", "mail/Maildir/tmp"})
        QDir().mkpath(root + "/" + sub);
    // Dovecot keeps mail under no root account: as root the mailbox belongs to its own user.
    QString internal, login;
    uid_ = ::getuid();
    gid_ = ::getgid();
    if (uid_ == 0) {
        const passwd* dovecot = ::getpwnam("dovecot");
        if (!dovecot || !::getpwnam("dovenull")) {
            error_ = "Dovecot's users are missing";
            return false;
        }
        uid_ = dovecot->pw_uid;
        gid_ = dovecot->pw_gid;
        internal = "dovecot";
        login = "dovenull";
        for (const char* sub :
             {"mail", "mail/Maildir", "mail/Maildir/new", "mail/Maildir/cur", "mail/Maildir/tmp"})
            if (::chown(QFile::encodeName(root + "/" + sub).constData(), uid_, gid_) != 0) return false;
    } else {
        internal = login = QString::fromLocal8Bit(::getpwuid(uid_)->pw_name);
    }
    port_ = freePort();
    QFile conf(root + "/dovecot.conf");
    if (!conf.open(QIODevice::WriteOnly)) return false;
    conf.write(
        QStringLiteral("protocols = imap\nlisten = 127.0.0.1\nbase_dir = %1/run\nstate_dir = %1/state\n"
                       "log_path = %1/dovecot.log\nssl = no\ndisable_plaintext_auth = no\n"
                       "auth_mechanisms = plain login\nfirst_valid_uid = 1\n"
                       "default_internal_user = %2\ndefault_login_user = %3\n"
                       "mail_location = maildir:%1/mail/Maildir\n"
                       "passdb {\n  driver = static\n  args = password=%4\n}\n"
                       "userdb {\n  driver = static\n  args = uid=%5 gid=%6 home=%1/mail\n}\n"
                       "service imap-login {\n  inet_listener imap {\n    address = 127.0.0.1\n"
                       "    port = %7\n  }\n  inet_listener imaps {\n    port = 0\n  }\n}\n"
                       "service stats {\n  unix_listener stats-reader {\n    mode = 0666\n  }\n"
                       "  unix_listener stats-writer {\n    mode = 0666\n  }\n}\n")
            .arg(root, internal, login, password)
            .arg(uid_)
            .arg(gid_)
            .arg(port_)
            .toUtf8());
    conf.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(kDovecot, {"-F", "-c", conf.fileName()});
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000 && process_.state() != QProcess::NotRunning) {
        QTcpSocket probe;
        probe.connectToHost("127.0.0.1", quint16(port_));
        if (probe.waitForConnected(200) && probe.waitForReadyRead(1000) && probe.readAll().startsWith("* OK"))
            return true;
        QThread::msleep(100);
    }
    QFile log(root + "/dovecot.log");
    log.open(QIODevice::ReadOnly);
    error_ = "Dovecot did not start: " + QString::fromLocal8Bit(process_.readAll() + log.readAll());
    return false;
}

void DovecotMailbox::deliver(const QByteArray& message) {
    const QString path =
        QStringLiteral("%1/mail/Maildir/new/%2.test.%3").arg(dir_.path()).arg(++delivered_).arg(::getpid());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(message);
    f.close();
    if (::chown(QFile::encodeName(path).constData(), uid_, gid_) != 0)
        qWarning("the delivered message keeps its owner");
}
