#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>

// One exchange with the OpenAI-compatible chat-completions endpoint of the settings.
namespace chat_model {
// What every caller is told when the server has no model to ask.
inline constexpr const char* kNoModel = "No language model is configured on the server.";

struct Completion {
    bool ok = false;
    QString text;  // the answer, or what went wrong in words the panel can show
    QString model; // the model that answered, as the endpoint names it
    qint64 totalTokens = -1;
};

// Sends the messages ({role, content} objects) and waits for the whole answer, at most the
// settings' time-out. With `onDelta`, the answer is asked for as a stream and each piece is handed
// over as it arrives. A refusal of the endpoint, an address that does not answer and a time-out
// all end in a Completion that is not ok; the key is never part of any text it answers.
Completion ask(const QJsonArray& messages, const std::function<void(const QString&)>& onDelta = {});
} // namespace chat_model
