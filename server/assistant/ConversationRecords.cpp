#include "ConversationRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonDocument>

namespace conversation_records {

QJsonArray list(qint64 portfolioId, qint64 userId) {
    return sql::all("SELECT id, title, created_at, model FROM ai_conversations WHERE portfolio_id = ? AND "
                    "user_id = ? ORDER BY created_at DESC, id DESC LIMIT 200",
                    {portfolioId, userId});
}

qint64 start(qint64 portfolioId, qint64 userId, const QString& title, const QString& model) {
    const QString now = clock_text::now();
    return sql::insert("INSERT INTO ai_conversations (portfolio_id, user_id, title, model, created_at, "
                       "updated_at) VALUES (?, ?, ?, ?, ?, ?)",
                       {portfolioId, userId, title, model, now, now});
}

QJsonObject find(qint64 portfolioId, qint64 userId, qint64 id) {
    const auto row = sql::one("SELECT id, title, created_at, model FROM ai_conversations WHERE id = ? AND "
                              "portfolio_id = ? AND user_id = ?",
                              {id, portfolioId, userId});
    if (!row) throw HttpError{404, "Conversation not found", {}};
    return *row;
}

QJsonArray messages(qint64 conversationId) {
    QJsonArray out;
    for (const QJsonValue& v : sql::all("SELECT role, content, metadata, created_at FROM ai_messages WHERE "
                                        "conversation_id = ? ORDER BY id",
                                        {conversationId})) {
        QJsonObject m = v.toObject();
        m.insert("metadata", QJsonDocument::fromJson(m.value("metadata").toString().toUtf8()).object());
        out.append(m);
    }
    return out;
}

void append(qint64 conversationId, const QString& role, const QString& content, const QJsonObject& metadata) {
    const QString now = clock_text::now();
    sql::Transaction tx;
    sql::run("INSERT INTO ai_messages (conversation_id, role, content, metadata, created_at) VALUES (?, ?, "
             "?, ?, ?)",
             {conversationId, role, content,
              QString::fromUtf8(QJsonDocument(metadata).toJson(QJsonDocument::Compact)), now});
    sql::run("UPDATE ai_conversations SET updated_at = ? WHERE id = ?", {now, conversationId});
    tx.commit();
}

} // namespace conversation_records
