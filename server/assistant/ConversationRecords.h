#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The assistant's stored conversations. Each belongs to one user in one portfolio: read by anyone
// else it does not exist (404).
namespace conversation_records {
// The user's conversations in the portfolio, newest first: id, title, created_at, model.
QJsonArray list(qint64 portfolioId, qint64 userId);
qint64 start(qint64 portfolioId, qint64 userId, const QString& title, const QString& model);
// The conversation, or HttpError 404.
QJsonObject find(qint64 portfolioId, qint64 userId, qint64 id);
// Its messages in order: role, content, metadata (an object), created_at.
QJsonArray messages(qint64 conversationId);
void append(qint64 conversationId, const QString& role, const QString& content,
            const QJsonObject& metadata = {});
} // namespace conversation_records
