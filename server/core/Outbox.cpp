#include "Outbox.h"

#include "Clock.h"
#include "Sealing.h"
#include "storage/Database.h"

#include <QJsonObject>

namespace outbox {
namespace {
std::function<void()> g_wake;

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

void put(const QString& to, const QString& subject, const QString& body,
         const QList<Attachment>& attachments) {
    // A message with files is written as claimed, so the sender cannot take it before its files are in.
    const QVariant claim = attachments.isEmpty() ? QVariant() : QVariant(clock_text::now());
    const qint64 id = sql::insert(
        "INSERT INTO outbox (to_address, subject, body, created_at, claimed_at) VALUES (?, ?, ?, ?, ?)",
        {to, subject, sealing::seal(body), clock_text::now(), claim});
    if (!attachments.isEmpty()) {
        for (const Attachment& file : attachments)
            sql::run("INSERT INTO outbox_attachments (message_id, file_name, content_type, size_bytes, "
                     "content) VALUES (?, ?, ?, ?, ?)",
                     {id, file.fileName, file.contentType, qint64(file.content.size()),
                      sealing::seal(QString::fromLatin1(file.content.toBase64()))});
        sql::run("UPDATE outbox SET claimed_at = NULL WHERE id = ?", {id});
    }
    if (g_wake) g_wake();
}

void setWaker(std::function<void()> wake) {
    g_wake = std::move(wake);
}

QJsonObject open(qint64 id) {
    const auto r = sql::one("SELECT to_address, subject, body FROM outbox WHERE id = ?", {id});
    if (!r) return {};
    return QJsonObject{{"to", r->value("to_address")},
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
    for (const QJsonValue& row :
         sql::all("SELECT id, to_address, subject, body, created_at, sent_at FROM outbox ORDER BY id")) {
        const QJsonObject r = row.toObject();
        const qint64 id = r.value("id").toInteger();
        messages.append(QJsonObject{{"id", r.value("id")},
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
