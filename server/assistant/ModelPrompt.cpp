#include "ModelPrompt.h"

#include <QJsonDocument>
#include <QStringList>

namespace model_prompt {
namespace {

QString indented(const QJsonObject& data) {
    // Qt indents by four spaces; the model is sent two.
    QString text = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Indented)).trimmed();
    QStringList lines = text.split('\n');
    for (QString& line : lines) {
        qsizetype spaces = 0;
        while (spaces < line.size() && line.at(spaces) == ' ')
            ++spaces;
        line = QString(spaces / 2, ' ') + line.mid(spaces);
    }
    return lines.join('\n');
}

QString system(const Question& q) {
    const QJsonObject capabilities = q.context.value("apiCapabilities").toObject();
    QStringList lines{
        "You are the business assistant inside Norvy, a business program. You only read: never claim to "
        "have changed a record; explain what an action would do and name the screen that does it.",
        "The user is on the " + q.context.value("page").toString().left(100) + " screen.",
        "Portfolio: " + q.portfolioName +
            (q.industry.isEmpty() ? QString() : " (industry: " + q.industry + ")"),
    };
    if (!capabilities.isEmpty()) lines << "What the business data covers:" << indented(capabilities);
    if (!q.sharesData)
        lines << "The server does not send this portfolio's records to you; answer in general terms.";
    return lines.join('\n');
}

QString user(const Question& q) {
    const QJsonObject data = q.sharesData ? q.context.value("businessData").toObject() : QJsonObject();
    const bool fetched = !data.isEmpty();
    if (!q.firstOfConversation)
        return fetched ? "User's question: " + q.text + "\n\nUpdated business data:\n" + indented(data)
                       : q.text;
    QString text = "You are an AI agent with access to business APIs. You can:\n"
                   "- Analyze business data (invoices, clients, tasks, revenue, expenses)\n"
                   "- Answer questions about the business\n"
                   "- Provide insights and recommendations\n\n"
                   "Available data: " +
                   QString(fetched ? "FETCHED" : "NOT FETCHED (fetch on demand for analysis)") +
                   "\n\nUser's question: " + q.text;
    if (fetched) text += "\n\nCurrent business data:\n" + indented(data);
    return text;
}

} // namespace

QJsonArray messages(const Question& question, const QJsonArray& history) {
    QJsonArray out{QJsonObject{{"role", "system"}, {"content", system(question)}}};
    for (const QJsonValue& v : history) {
        const QJsonObject m = v.toObject();
        out.append(QJsonObject{{"role", m.value("role")}, {"content", m.value("content")}});
    }
    out.append(QJsonObject{{"role", "user"}, {"content", user(question)}});
    return out;
}

} // namespace model_prompt
