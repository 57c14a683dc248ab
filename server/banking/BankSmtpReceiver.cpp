#include "BankSmtpReceiver.h"

#include "BankMailIntake.h"
#include "BankMailSettings.h"

#include <QByteArray>
#include <QStringList>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kReadTimeoutMs = 30000;

// Plain blocking sockets: the receiver is one loop on one thread, and Qt's sockets want an event
// loop the service does not run.
class Connection {
public:
    explicit Connection(int fd) : fd_(fd) {}
    ~Connection() { ::close(fd_); }
    void send(const QByteArray& line) {
        const QByteArray out = line + "\r\n";
        qsizetype at = 0;
        while (at < out.size()) {
            const ssize_t n = ::send(fd_, out.constData() + at, size_t(out.size() - at), MSG_NOSIGNAL);
            if (n <= 0) return;
            at += n;
        }
    }
    // The next line without its CRLF; nothing when the peer went quiet or away.
    std::optional<QByteArray> line(qsizetype most) {
        for (;;) {
            if (const qsizetype nl = buffer_.indexOf('\n'); nl >= 0) {
                QByteArray l = buffer_.left(nl);
                buffer_.remove(0, nl + 1);
                if (l.endsWith('\r')) l.chop(1);
                return l;
            }
            if (buffer_.size() > most) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, kReadTimeoutMs) <= 0) return std::nullopt;
            char chunk[16384];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, n);
        }
    }

private:
    int fd_;
    QByteArray buffer_;
};

QString addressIn(const QByteArray& command) {
    const qsizetype open = command.indexOf('<'), close = command.indexOf('>');
    const QByteArray inner = open >= 0 && close > open ? command.mid(open + 1, close - open - 1)
                                                       : command.mid(command.indexOf(':') + 1);
    return QString::fromUtf8(inner.trimmed()).toLower();
}

void converse(Connection& c) {
    const qint64 cap = bank_mail_settings::attachmentLimit() * 2 + 65536; // base64 and the message around it
    const QString domain = "@" + bank_mail_settings::domain();
    QStringList recipients;
    c.send("220 norvy bank feed ESMTP");
    while (const auto line = c.line(4096)) {
        const QByteArray verb = line->left(4).toUpper();
        if (verb == "EHLO") {
            c.send("250-norvy");
            c.send("250-SIZE " + QByteArray::number(cap));
            c.send("250 8BITMIME");
        } else if (verb == "HELO" || verb == "NOOP") {
            c.send("250 OK");
        } else if (verb == "MAIL") {
            recipients.clear();
            c.send("250 OK");
        } else if (verb == "RCPT") {
            const QString to = addressIn(*line);
            if (!to.endsWith(domain)) {
                c.send("550 5.7.1 Relaying denied");
            } else {
                recipients << to;
                c.send("250 OK");
            }
        } else if (verb == "DATA") {
            if (recipients.isEmpty()) {
                c.send("503 5.5.1 No recipients");
                continue;
            }
            c.send("354 End data with <CR><LF>.<CR><LF>");
            QByteArray message;
            bool tooLarge = false, ended = false;
            while (const auto body = c.line(cap)) {
                if (*body == ".") {
                    ended = true;
                    break;
                }
                if (!tooLarge) message += (body->startsWith('.') ? body->mid(1) : *body) + "\r\n";
                tooLarge = tooLarge || message.size() > cap;
            }
            if (!ended) return;
            if (tooLarge) {
                c.send("552 5.3.4 Message too large");
            } else {
                try {
                    bank_mail_intake::receive(message, recipients, "smtp");
                    c.send("250 OK");
                } catch (...) {
                    c.send("451 4.3.0 Not stored; try again later");
                }
            }
            recipients.clear();
        } else if (verb == "RSET") {
            recipients.clear();
            c.send("250 OK");
        } else if (verb == "QUIT") {
            c.send("221 Bye");
            return;
        } else {
            c.send("502 5.5.2 Command not implemented");
        }
    }
}

} // namespace

BankSmtpReceiver::BankSmtpReceiver(const QString& host, int port) {
    if (port <= 0) return;
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(port));
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &addr.sin_addr) != 1 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0) {
        std::fprintf(stderr, "norvy-server: the bank feed cannot receive mail on %s:%d\n", qPrintable(host),
                     port);
        ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = port;
    thread_ = std::thread([this] { serve(); });
}

BankSmtpReceiver::~BankSmtpReceiver() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

void BankSmtpReceiver::serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 500) <= 0) continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        Connection c(fd);
        converse(c);
    }
}
