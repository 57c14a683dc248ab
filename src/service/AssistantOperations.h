#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// The assistant's conversations and drafting. Every call names the portfolio it works in; the
// service takes the user from the session, and a `user_id` sent must be the signed-in user's own.
namespace assistant_ops {
// The payload's "conversations": id, title, created_at, model.
void listConversations(ServiceClient& c, qint64 pid, qint64 userId, QObject* ctx, ReplyCallback done);
// The payload's "messages": role, content, metadata.
void getConversationMessages(ServiceClient& c, qint64 pid, qint64 conversationId, QObject* ctx,
                             ReplyCallback done);
// The payload's "conversation_id".
void startConversation(ServiceClient& c, qint64 pid, qint64 userId, const QString& title, QObject* ctx,
                       ReplyCallback done);
// The payload's "assistant" is the answer; "raw" holds "model" and "usage.total_tokens" when known.
// A model that failed, timed out or could not be reached is a refusal whose error says which.
void sendMessage(ServiceClient& c, qint64 pid, qint64 conversationId, const QString& content,
                 const QJsonObject& context, QObject* ctx, ReplyCallback done);
// Whether a model answers ("model_configured", "model") and whether portfolio records go to it
// ("shares_data").
void getAssistantStatus(ServiceClient& c, QObject* ctx, ReplyCallback done);

// Drafting for other screens (userId 0: not sent; the service takes the session's). The payload's "content"
// is the draft, "usage.total_tokens" the tokens used. Without a language model on the server both refuse with
// 503 and the error "No language model is configured on the server." for the screen to show.
void aiGenerate(ServiceClient& c, qint64 pid, qint64 userId, const QString& prompt,
                const QJsonObject& context, QObject* ctx, ReplyCallback done);
// The reply's `file` is the streamed body: "data: {"content": piece}" events, then "data: [DONE]".
void aiStream(ServiceClient& c, qint64 pid, const QString& prompt, const QJsonObject& context, QObject* ctx,
              ReplyCallback done);
// The pieces of a streamed body, joined.
QString streamedText(const QByteArray& body);
} // namespace assistant_ops
