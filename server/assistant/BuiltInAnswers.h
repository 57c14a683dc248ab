#pragma once
#include <QString>

// What the assistant answers without a language model: the common questions about a portfolio,
// each from every one of its records (never a page of them), and only from the areas the user may
// read. Anything else is answered with what it can do and that a language model is not set up.
namespace built_in_answers {
// The first reply of a conversation also says that no language model is set up.
QString answer(qint64 portfolioId, qint64 userId, const QString& question, bool firstReply);
// The line every answer without a model ends with.
QString noModelNote();
} // namespace built_in_answers
