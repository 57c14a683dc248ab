#pragma once
#include <QString>
#include <QUrl>

// Where the assistant's language model is, read once from the server's environment:
//   NORVY_AI_URL       the OpenAI-compatible endpoint's base address ("http://127.0.0.1:8081/v1");
//                      not set: no model, the built-in answers only
//   NORVY_AI_MODEL     the model to ask for
//   NORVY_AI_KEY       its bearer key, when it needs one; never answered, stored or logged
//   NORVY_AI_SHARE_DATA  "yes" or "no": whether portfolio records may go to the model; by default
//                      yes for an endpoint on this machine, no for any other
//   NORVY_AI_TIMEOUT_SECONDS  how long one answer may take (default 25: under the program's own
//                      30 seconds, so the panel hears why rather than only that nothing came)
struct AssistantSettings {
    QUrl endpoint;
    QString model;
    QString key;
    bool sharesData = false;
    int timeoutMs = 25000;

    bool hasModel() const { return endpoint.isValid() && !endpoint.isEmpty(); }
    static const AssistantSettings& current();
};
