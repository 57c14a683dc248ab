#include "OutboxRecords.h"

#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonObject>

namespace outbox_records {
namespace {
constexpr int kGivesUpAfter = 5; // the sender's attempts

QString status(const QJsonObject& row) {
    if (!row.value("sent_at").isNull() && !row.value("sent_at").toString().isEmpty()) return "sent";
    if (row.value("attempts").toInteger() >= kGivesUpAfter) return "failed";
    if (!row.value("last_error").isNull() && !row.value("last_error").toString().isEmpty()) return "retrying";
    return "queued";
}
} // namespace

QJsonArray list(qint64 portfolioId) {
    QJsonArray messages;
    for (const QJsonValue& value :
         sql::all("SELECT o.id, o.to_address, o.subject, o.created_at, o.sent_at, o.last_error, o.attempts, "
                  "(SELECT COUNT(*) FROM outbox_attachments a WHERE a.message_id = o.id) AS attachments "
                  "FROM outbox o WHERE o.portfolio_id = ? ORDER BY o.id DESC LIMIT 500",
                  {portfolioId})) {
        const QJsonObject row = value.toObject();
        messages.append(QJsonObject{{"id", row.value("id")},
                                    {"to", row.value("to_address")},
                                    {"subject", row.value("subject")},
                                    {"status", status(row)},
                                    {"last_error", row.value("last_error")},
                                    {"attempts", row.value("attempts")},
                                    {"attachments", row.value("attachments")},
                                    {"created_at", row.value("created_at")},
                                    {"sent_at", row.value("sent_at")}});
    }
    return messages;
}

bool sent(qint64 portfolioId, qint64 messageId) {
    const auto row =
        sql::one("SELECT sent_at FROM outbox WHERE id = ? AND portfolio_id = ?", {messageId, portfolioId});
    if (!row) throw HttpError{404, "Message not found", {}};
    return !row->value("sent_at").isNull() && !row->value("sent_at").toString().isEmpty();
}

void remove(qint64 portfolioId, qint64 messageId) {
    sent(portfolioId, messageId);
    sql::Transaction tx;
    sql::run("DELETE FROM outbox_attachments WHERE message_id = ?", {messageId});
    sql::run("DELETE FROM outbox WHERE id = ? AND portfolio_id = ?", {messageId, portfolioId});
    tx.commit();
}

} // namespace outbox_records
