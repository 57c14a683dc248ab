#include "Outbox.h"

#include "Clock.h"
#include "Sealing.h"
#include "storage/Database.h"

#include <QJsonObject>

namespace outbox {
namespace {
std::function<Delivery(qint64, qint64)> g_sendNow;
std::function<void()> g_wake;

Delivery dispatch(qint64 id, qint64 portfolioId) {
    Delivery delivery;
    if (g_sendNow) delivery = g_sendNow(id, portfolioId);
    delivery.messageId = id;
    return delivery;
}

QJsonArray attachmentList(qint64 id) {
    QJsonArray list;
    for (const QJsonValue& row : sql::all("SELECT file_name, content_type, size_bytes FROM "
                                          "outbox_attachments WHERE message_id = ? ORDER BY id",
                                          {id})) {
        const QJsonObject r = row.toObject();
        list.append(QJsonObject{{"file_name", r.value("file_name")},
                                {"content_type", r.value("content_type")},
                                {"size", r.value("size_bytes")}});
    }
    return list;
}
} // namespace

QString Delivery::text(const QString& to) const {
    switch (state) {
    case State::Sent:
        return QStringLiteral("Sent to %1.").arg(to);
    case State::Queued:
        return QStringLiteral("Queued: no mail server is set up — Set up e-mail");
    case State::Refused:
        return QStringLiteral("Not sent: the mail server answered \"%1\". It waits in the outbox.")
            .arg(refusal);
    case State::Waiting:
        return QStringLiteral("Going out to %1 shortly.").arg(to);
    }
    return {};
}

QJsonObject Delivery::json(const QString& to) const {
    static const char* names[] = {"sent", "queued", "refused", "waiting"};
    return QJsonObject{{"status", names[int(state)]}, {"message", text(to)}, {"message_id", messageId}};
}

Delivery put(qint64 portfolioId, const QString& to, const QString& subject, const QString& body,
             const QList<Attachment>& attachments) {
    // A message with files is written as claimed, so the sender cannot take it before its files are in.
    const QVariant claim = attachments.isEmpty() ? QVariant() : QVariant(clock_text::now());
    const qint64 id =
        sql::insert("INSERT INTO outbox (portfolio_id, to_address, subject, body, created_at, claimed_at) "
                    "VALUES (?, ?, ?, ?, ?, ?)",
                    {portfolioId > 0 ? QVariant(portfolioId) : QVariant(), to, subject, sealing::seal(body),
                     clock_text::now(), claim});
    if (!attachments.isEmpty()) {
        for (const Attachment& file : attachments)
            sql::run("INSERT INTO outbox_attachments (message_id, file_name, content_type, size_bytes, "
                     "content) VALUES (?, ?, ?, ?, ?)",
                     {id, file.fileName, file.contentType, qint64(file.content.size()),
                      sealing::seal(QString::fromLatin1(file.content.toBase64()))});
        sql::run("UPDATE outbox SET claimed_at = NULL WHERE id = ?", {id});
    }
    // Inside a caller's transaction the message is not in until it commits: the sender takes it then.
    if (sql::inTransaction()) {
        wake();
        Delivery later;
        later.state = Delivery::State::Waiting;
        later.messageId = id;
        return later;
    }
    return dispatch(id, portfolioId);
}

Delivery retry(qint64 messageId, qint64 portfolioId) {
    sql::run("UPDATE outbox SET attempts = 0, claimed_at = NULL, last_error = NULL WHERE id = ? AND "
             "sent_at IS NULL",
             {messageId});
    return dispatch(messageId, portfolioId);
}

void wake() {
    if (g_wake) g_wake();
}

void setSender(std::function<Delivery(qint64, qint64)> sendNow, std::function<void()> wake) {
    g_sendNow = std::move(sendNow);
    g_wake = std::move(wake);
}

QJsonObject open(qint64 id) {
    const auto r = sql::one("SELECT portfolio_id, to_address, subject, body FROM outbox WHERE id = ?", {id});
    if (!r) return {};
    return QJsonObject{{"portfolio_id", r->value("portfolio_id")},
                       {"to", r->value("to_address")},
                       {"subject", r->value("subject")},
                       {"body", sealing::unseal(r->value("body").toString())}};
}

QList<Attachment> attachments(qint64 id) {
    QList<Attachment> files;
    for (const QJsonValue& row : sql::all("SELECT file_name, content_type, content FROM outbox_attachments "
                                          "WHERE message_id = ? ORDER BY id",
                                          {id})) {
        const QJsonObject r = row.toObject();
        files.append(
            Attachment{r.value("file_name").toString(), r.value("content_type").toString(),
                       QByteArray::fromBase64(sealing::unseal(r.value("content").toString()).toLatin1())});
    }
    return files;
}

QJsonArray read() {
    QJsonArray messages;
    for (const QJsonValue& row : sql::all("SELECT id, portfolio_id, to_address, subject, body, created_at, "
                                          "sent_at FROM outbox ORDER BY id")) {
        const QJsonObject r = row.toObject();
        const qint64 id = r.value("id").toInteger();
        messages.append(QJsonObject{{"id", r.value("id")},
                                    {"portfolio_id", r.value("portfolio_id")},
                                    {"to", r.value("to_address")},
                                    {"subject", r.value("subject")},
                                    {"body", sealing::unseal(r.value("body").toString())},
                                    {"attachments", attachmentList(id)},
                                    {"created_at", r.value("created_at")},
                                    {"sent_at", r.value("sent_at")}});
    }
    return messages;
}

} // namespace outbox
