#include "SmtpSender.h"

#include "Clock.h"
#include "MailHosts.h"
#include "Outbox.h"
#include "storage/Database.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslSocket>
#include <QUrl>
#include <QUuid>
#include <cstdio>

namespace {
constexpr int kMaxAttempts = 5;

// One SMTP conversation over a blocking socket; each step answers false with the server's line.
class Conversation {
public:
    explicit Conversation(QSslSocket& socket) : socket_(socket) {}
    QString lastLine;

    bool expect(int code) {
        QByteArray line;
        do { // multi-line replies: "250-…" until "250 …"
            while (!socket_.canReadLine())
                if (!socket_.waitForReadyRead(20000)) return fail("no reply from the mail server");
            line = socket_.readLine();
        } while (line.size() > 3 && line[3] == '-');
        lastLine = QString::fromUtf8(line).trimmed();
        return line.left(3).toInt() == code;
    }
    bool say(const QByteArray& text, int code) {
        socket_.write(text + "\r\n");
        if (!socket_.waitForBytesWritten(20000)) return fail("cannot write to the mail server");
        return expect(code);
    }

private:
    bool fail(const QString& why) {
        lastLine = why;
        return false;
    }
    QSslSocket& socket_;
};

// Lines ended with CRLF, and a line that starts with "." doubled, so it cannot end the message.
QByteArray dotStuffed(const QByteArray& text) {
    QByteArray out;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.startsWith('.')) line.prepend('.');
        out += line + "\r\n";
    }
    return out;
}

QByteArray base64Lines(const QByteArray& bytes) {
    const QByteArray text = bytes.toBase64();
    QByteArray out;
    for (qsizetype at = 0; at < text.size(); at += 76)
        out += text.mid(at, 76) + "\r\n";
    return out;
}

// A file name as a header parameter: plain when it is safe ASCII, else in RFC 2231 form.
QByteArray fileNameParameter(const QString& name) {
    static const QRegularExpression plain("^[A-Za-z0-9 ._()-]{1,120}$");
    if (plain.match(name).hasMatch()) return "filename=\"" + name.toLatin1() + "\"";
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(name.left(120));
}

QByteArray contentType(const QString& type) {
    static const QRegularExpression valid("^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+$");
    return valid.match(type).hasMatch() ? type.toLatin1() : QByteArray("application/octet-stream");
}

// The message's content: plain text alone, or the text and its files as multipart/mixed.
QByteArray mimeBody(const QString& body, const QList<outbox::Attachment>& files) {
    const QByteArray text =
        "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    if (files.isEmpty()) return text + dotStuffed(body.toUtf8());
    const QByteArray boundary = "norvy-" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray out = "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + text + dotStuffed(body.toUtf8());
    for (const outbox::Attachment& file : files) {
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + contentType(file.contentType) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; " + fileNameParameter(file.fileName) + "\r\n\r\n";
        out += base64Lines(file.content);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}
} // namespace

SmtpSender::SmtpSender(SettingsFor settingsFor) : settingsFor_(std::move(settingsFor)) {
    thread_ = std::thread([this] {
        while (!stop_) {
            try {
                sendWaiting();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "outbox: %s\n", e.what());
            }
            std::unique_lock lock(mutex_);
            woken_.wait_for(lock, std::chrono::seconds(30), [this] { return pending_ || stop_.load(); });
            pending_ = false;
        }
    });
}

SmtpSender::~SmtpSender() {
    stop_ = true;
    woken_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SmtpSender::wake() {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    woken_.notify_all();
}

namespace {
QString staleClaim() {
    return clock_text::inSeconds(-600); // a claim nobody finished in ten minutes
}
} // namespace

bool SmtpSender::claim(qint64 id) {
    return sql::run("UPDATE outbox SET claimed_at = ?, attempts = attempts + 1 WHERE id = ? AND sent_at IS "
                    "NULL AND (claimed_at IS NULL OR claimed_at < ?)",
                    {clock_text::now(), id, staleClaim()})
               .numRowsAffected() == 1;
}

outbox::Delivery SmtpSender::sendClaimed(qint64 id, const SmtpSettings& settings) {
    const QJsonObject message = outbox::open(id);
    QString error;
    outbox::Delivery delivery;
    delivery.messageId = id;
    if (send(settings, message.value("to").toString(), message.value("subject").toString(),
             message.value("body").toString(), outbox::attachments(id), error)) {
        sql::run("UPDATE outbox SET sent_at = ?, last_error = NULL WHERE id = ?", {clock_text::now(), id});
        delivery.state = outbox::Delivery::State::Sent;
        return delivery;
    }
    // Released again after a pause: the claim is dated back so it goes stale in a minute.
    sql::run("UPDATE outbox SET last_error = ?, claimed_at = ? WHERE id = ?",
             {error.left(500), clock_text::inSeconds(-540), id});
    std::fprintf(stderr, "outbox: message %lld not sent: %s\n", static_cast<long long>(id),
                 qPrintable(error.left(200)));
    delivery.state = outbox::Delivery::State::Refused;
    delivery.refusal = error.left(300);
    return delivery;
}

int SmtpSender::sendWaiting() {
    int sent = 0;
    const QJsonArray waiting = sql::all("SELECT id, portfolio_id FROM outbox WHERE sent_at IS NULL AND "
                                        "attempts < ? AND (claimed_at IS NULL OR claimed_at < ?) ORDER BY id",
                                        {kMaxAttempts, staleClaim()});
    QHash<qint64, SmtpSettings> relays;
    for (const QJsonValue& row : waiting) {
        const qint64 id = row.toObject().value("id").toInteger();
        const qint64 portfolio = row.toObject().value("portfolio_id").toInteger();
        if (!relays.contains(portfolio)) relays.insert(portfolio, settingsFor_(portfolio));
        const SmtpSettings& relay = relays[portfolio];
        if (!relay.configured() || !claim(id)) continue;
        if (sendClaimed(id, relay).sent()) ++sent;
    }
    return sent;
}

outbox::Delivery SmtpSender::sendNow(qint64 messageId, qint64 portfolioId) {
    outbox::Delivery queued;
    queued.messageId = messageId;
    const SmtpSettings relay = settingsFor_(portfolioId);
    if (!relay.configured() || !claim(messageId)) return queued;
    return sendClaimed(messageId, relay);
}

bool SmtpSender::send(const SmtpSettings& relay, const QString& to, const QString& subject,
                      const QString& body, const QList<outbox::Attachment>& files, QString& error) {
    if (to.contains('\r') || to.contains('\n') || to.contains('>'))
        return error = "the address is not one address", false;
    QSslSocket socket;
    Conversation smtp(socket);
    auto failed = [&] {
        error = smtp.lastLine;
        socket.abort();
        return false;
    };
    // The address checked is the one connected to (a name that resolves elsewhere on the next lookup
    // gains nothing); the certificate is still checked against the server's name.
    QString why;
    const QList<QHostAddress> addresses = mail_hosts::usable(relay.host, relay.innerAllowed, why);
    if (addresses.isEmpty()) return error = why, false;
    const QString address = addresses.first().toString();
    socket.setPeerVerifyName(relay.host);
    if (relay.security == "tls") {
        socket.connectToHostEncrypted(address, quint16(relay.port), relay.host);
        if (!socket.waitForEncrypted(20000)) return error = socket.errorString(), false;
    } else {
        socket.connectToHost(address, quint16(relay.port));
        if (!socket.waitForConnected(20000)) return error = socket.errorString(), false;
    }
    if (!smtp.expect(220) || !smtp.say("EHLO norvy-server", 250)) return failed();
    if (relay.security == "starttls") {
        if (!smtp.say("STARTTLS", 220)) return failed();
        socket.startClientEncryption();
        if (!socket.waitForEncrypted(20000)) return error = socket.errorString(), false;
        if (!smtp.say("EHLO norvy-server", 250)) return failed();
    }
    if (!relay.user.isEmpty()) {
        const QByteArray plain =
            QByteArray(1, '\0') + relay.user.toUtf8() + QByteArray(1, '\0') + relay.password.toUtf8();
        if (!smtp.say("AUTH PLAIN " + plain.toBase64(), 235)) return failed();
    }
    if (!smtp.say("MAIL FROM:<" + relay.from.toUtf8() + ">", 250) ||
        !smtp.say("RCPT TO:<" + to.toUtf8() + ">", 250) || !smtp.say("DATA", 354))
        return failed();
    QByteArray data;
    const QString name = relay.fromName.trimmed().isEmpty() ? QStringLiteral("Norvy") : relay.fromName;
    data += "From: =?UTF-8?B?" + name.toUtf8().toBase64() + "?= <" + relay.from.toUtf8() + ">\r\n";
    data += "To: <" + to.toUtf8() + ">\r\n";
    data += "Subject: =?UTF-8?B?" + subject.toUtf8().toBase64() + "?=\r\n";
    data += "Date: " + QDateTime::currentDateTimeUtc().toString(Qt::RFC2822Date).toUtf8() + "\r\n";
    data += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "@norvy>\r\n";
    data += "MIME-Version: 1.0\r\n";
    data += mimeBody(body, files) + ".";
    if (!smtp.say(data, 250)) return failed();
    smtp.say("QUIT", 221);
    return true;
}
