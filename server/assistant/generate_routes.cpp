// Drafting with the language model for other screens (HR documents, contracts): one answer at
// once, or the answer as a stream of server-sent events. Without a model both refuse with 503.
#include "AssistantRequest.h"
#include "AssistantSettings.h"
#include "ChatModel.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"

#include <QJsonDocument>

namespace {

constexpr int kPromptLength = 50000;

QJsonArray draftingMessages(Request& req) {
    assistant_request::checkUser(req);
    Validation v(req.body);
    const QString prompt = v.required("prompt", kPromptLength);
    v.check();
    const QJsonObject context = assistant_request::context(req);
    if (!AssistantSettings::current().hasModel()) throw HttpError{503, chat_model::kNoModel, {}};
    const auto portfolio = assistant_request::portfolio(req.membership.portfolioId);
    QString system = "You draft business documents for " + portfolio.name +
                     ", a South African business. Answer with the draft only, in Markdown.";
    if (!context.isEmpty())
        system += "\nContext:\n" + QString::fromUtf8(QJsonDocument(context).toJson(QJsonDocument::Indented));
    return QJsonArray{QJsonObject{{"role", "system"}, {"content", system}},
                      QJsonObject{{"role", "user"}, {"content", prompt}}};
}

Reply generate(Request& req) {
    const chat_model::Completion answer = chat_model::ask(draftingMessages(req));
    if (!answer.ok) throw HttpError{502, answer.text, {}};
    QJsonObject data{{"content", answer.text}, {"model", answer.model}};
    if (answer.totalTokens >= 0) data.insert("usage", QJsonObject{{"total_tokens", answer.totalTokens}});
    return envelope::ok(data);
}

// The body is "data: {"content": piece}" events and a closing "data: [DONE]". It is written once
// the model has finished: the HTTP layer sends whole bodies.
Reply stream(Request& req) {
    QByteArray events;
    const chat_model::Completion answer = chat_model::ask(draftingMessages(req), [&](const QString& piece) {
        events +=
            "data: " + QJsonDocument(QJsonObject{{"content", piece}}).toJson(QJsonDocument::Compact) + "\n\n";
    });
    if (!answer.ok) throw HttpError{502, answer.text, {}};
    events += "data: [DONE]\n\n";
    Reply r;
    r.file = events;
    r.contentType = "text/event-stream";
    r.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "no-store"));
    return r;
}

} // namespace

void registerGenerateRoutes(Router& router) {
    router.add("POST", "/ai/generate", Access::portfolio("aicontroller.generate"), generate);
    router.add("POST", "/ai/stream", Access::portfolio("aicontroller.generate"), stream);
}
