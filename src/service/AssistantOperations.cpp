#include "AssistantOperations.h"

#include "ServiceClient.h"

#include <QJsonDocument>

namespace assistant_ops {
namespace {
QString inPortfolio(const QString& path, qint64 pid) {
    QUrlQuery q;
    q.addQueryItem("portfolio_id", QString::number(pid));
    return ServiceClient::withQuery(path, q);
}
} // namespace

void listConversations(ServiceClient& c, qint64 pid, qint64 userId, QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("portfolio_id", QString::number(pid));
    q.addQueryItem("user_id", QString::number(userId));
    c.request(ServiceClient::withQuery("/ai/conversations", q), {}, ctx,
              Reply::reader("Failed to fetch conversation history", std::move(done)));
}

void getConversationMessages(ServiceClient& c, qint64 pid, qint64 conversationId, QObject* ctx,
                             ReplyCallback done) {
    c.request(inPortfolio(QStringLiteral("/ai/conversations/%1/messages").arg(conversationId), pid), {}, ctx,
              Reply::reader("Failed to load conversation", std::move(done)));
}

void startConversation(ServiceClient& c, qint64 pid, qint64 userId, const QString& title, QObject* ctx,
                       ReplyCallback done) {
    c.request(
        "/ai/conversations/start",
        ServiceClient::json(
            "POST", {{"portfolio_id", pid}, {"user_id", userId}, {"model", "gpt-5-nano"}, {"title", title}}),
        ctx, Reply::reader(std::move(done)));
}

void sendMessage(ServiceClient& c, qint64 pid, qint64 conversationId, const QString& content,
                 const QJsonObject& context, QObject* ctx, ReplyCallback done) {
    c.request(inPortfolio(QStringLiteral("/ai/conversations/%1/message").arg(conversationId), pid),
              ServiceClient::json("POST", {{"content", content}, {"context", context}}), ctx,
              Reply::reader(std::move(done)));
}

void getAssistantStatus(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/ai/status", {}, ctx, Reply::reader(std::move(done)));
}

void aiGenerate(ServiceClient& c, qint64 pid, qint64 userId, const QString& prompt,
                const QJsonObject& context, QObject* ctx, ReplyCallback done) {
    QJsonObject body{{"portfolio_id", pid}, {"prompt", prompt}, {"context", context}};
    if (userId > 0) body.insert("user_id", userId);
    c.request("/ai/generate", ServiceClient::json("POST", body), ctx,
              Reply::reader("No content generated from AI", std::move(done)));
}

void aiStream(ServiceClient& c, qint64 pid, const QString& prompt, const QJsonObject& context, QObject* ctx,
              ReplyCallback done) {
    c.authenticatedFetch(
        "/ai/stream",
        ServiceClient::json("POST", {{"portfolio_id", pid}, {"prompt", prompt}, {"context", context}}), ctx,
        [done = std::move(done)](const ServiceResult& result) {
            Reply r = Reply::read(result, "No content generated from AI");
            if (result.ok) {
                r.ok = true;
                r.error.clear();
                r.file = result.raw;
            }
            done(r);
        });
}

QString streamedText(const QByteArray& body) {
    QString text;
    for (const QByteArray& line : body.split('\n')) {
        if (!line.startsWith("data: ") || line.trimmed() == "data: [DONE]") continue;
        text += QJsonDocument::fromJson(line.mid(6)).object().value("content").toString();
    }
    return text;
}
} // namespace assistant_ops
