#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What a language model is sent for one question: a system message with the screen the user is
// on, the portfolio, its industry and what the business data covers; the conversation so far; and
// the question, with the business data snapshot when one came and the server may share it.
namespace model_prompt {
struct Question {
    QString text;
    QJsonObject context;   // page, apiCapabilities, businessData (as the program sent them)
    QString portfolioName; // the portfolio's own, never the caller's
    QString industry;
    bool firstOfConversation = true;
    bool sharesData = false;
};
QJsonArray messages(const Question& question, const QJsonArray& history);
} // namespace model_prompt
