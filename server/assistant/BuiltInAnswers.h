#pragma once
#include <QJsonArray>
#include <QString>

// What the assistant answers without a language model: the common questions about a portfolio,
// each from every one of its records (never a page of them), and only from the areas the user may
// read. Anything else is answered with what it can do and that a language model is not set up.
namespace built_in_answers {
struct Answer {
    QString text;
    QJsonArray links; // {label, path}: the screens that show more, or do what was asked
};
// The first reply of a conversation also says that no language model is set up. A request to
// change something is explained, never carried out: the answer links to the screen that does it.
Answer answer(qint64 portfolioId, qint64 userId, const QString& question, bool firstReply);
// The line every answer without a model ends with.
QString noModelNote();
} // namespace built_in_answers
