// The assistant's conversations: the user's list, a conversation's messages, starting one and
// asking in it. Answers come from the language model of the settings, else from the portfolio's
// own figures.
#include "AssistantRequest.h"
#include "AssistantSettings.h"
#include "BuiltInAnswers.h"
#include "ChatModel.h"
#include "ConversationRecords.h"
#include "ModelPrompt.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"

namespace {

constexpr int kQuestionLength = 20000;
const QString kBuiltInModel = QStringLiteral("built-in");

Reply listConversations(Request& req) {
    assistant_request::checkUser(req);
    return envelope::ok(QJsonObject{
        {"conversations", conversation_records::list(req.membership.portfolioId, req.caller.id)}});
}

Reply conversationMessages(Request& req) {
    const QJsonObject c =
        conversation_records::find(req.membership.portfolioId, req.caller.id, req.idParam("id"));
    return envelope::ok(QJsonObject{{"conversation", c},
                                    {"messages", conversation_records::messages(c.value("id").toInteger())}});
}

Reply startConversation(Request& req) {
    assistant_request::checkUser(req);
    Validation v(req.body);
    const QString title = v.required("title");
    v.text("model", 100); // what the program would like; the server's own model answers
    v.check();
    const AssistantSettings& settings = AssistantSettings::current();
    const qint64 id = conversation_records::start(req.membership.portfolioId, req.caller.id, title,
                                                  settings.hasModel() ? settings.model : QString());
    return envelope::ok(QJsonObject{{"conversation_id", id}}, "Conversation started", 201);
}

Reply sendMessage(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QJsonObject c = conversation_records::find(pid, req.caller.id, req.idParam("id"));
    const qint64 id = c.value("id").toInteger();
    Validation v(req.body);
    const QString content = v.required("content", kQuestionLength);
    v.check();
    const QJsonObject context = assistant_request::context(req);
    const QJsonArray history = conversation_records::messages(id);
    conversation_records::append(id, "user", content);

    const AssistantSettings& settings = AssistantSettings::current();
    if (!settings.hasModel()) {
        const auto answer = built_in_answers::answer(pid, req.caller.id, content, history.isEmpty());
        conversation_records::append(id, "assistant", answer.text,
                                     {{"model", kBuiltInModel}, {"links", answer.links}});
        return envelope::ok(QJsonObject{{"assistant", answer.text},
                                        {"links", answer.links},
                                        {"source", "built_in"},
                                        {"raw", QJsonObject{{"model", kBuiltInModel}}}});
    }
    const auto portfolio = assistant_request::portfolio(pid);
    const model_prompt::Question question{
        content, context, portfolio.name, portfolio.industry, history.isEmpty(), settings.sharesData};
    const chat_model::Completion answer = chat_model::ask(model_prompt::messages(question, history));
    if (!answer.ok) throw HttpError{502, answer.text, {}};
    QJsonObject metadata{{"model", answer.model}};
    QJsonObject raw{{"model", answer.model}};
    if (answer.totalTokens >= 0) {
        metadata.insert("tokens", answer.totalTokens);
        raw.insert("usage", QJsonObject{{"total_tokens", answer.totalTokens}});
    }
    conversation_records::append(id, "assistant", answer.text, metadata);
    return envelope::ok(QJsonObject{{"assistant", answer.text}, {"source", "model"}, {"raw", raw}});
}

// What the panel shows about the assistant: whether a model answers, and whether portfolio
// records go to it.
Reply assistantStatus(Request&) {
    const AssistantSettings& s = AssistantSettings::current();
    return envelope::ok(QJsonObject{{"model_configured", s.hasModel()},
                                    {"model", s.hasModel() ? s.model : QString()},
                                    {"shares_data", s.hasModel() && s.sharesData}});
}

} // namespace

void registerConversationRoutes(Router& router) {
    router.add("GET", "/ai/status", Access::signedIn(), assistantStatus);
    router.add("GET", "/ai/conversations", Access::portfolio("aicontroller.index"), listConversations);
    router.add("GET", "/ai/conversations/:id/messages", Access::portfolio("aicontroller.index"),
               conversationMessages);
    router.add("POST", "/ai/conversations/start", Access::portfolio("aicontroller.getanswers"),
               startConversation);
    router.add("POST", "/ai/conversations/:id/message", Access::portfolio("aicontroller.getanswers"),
               sendMessage);
}
