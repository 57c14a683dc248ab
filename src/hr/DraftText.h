#pragma once
#include <QJsonObject>
#include <QString>

// The text conversions of drafting: the brief a user types, and a language model's plain-text draft
// made into the editor's HTML.
namespace draft_text {
// A brief that is a JSON object is used as it is; otherwise each line with a colon is one entry,
// split at the first colon, key and value trimmed. Blank: an empty object.
QJsonObject briefDetails(const QString& brief);
// Paragraphs at blank lines; "#" heading markers and code fences removed; a paragraph opening
// "Subject:" or "Re:" in bold; "---" a rule; lines inside a paragraph kept as line breaks;
// **words** in bold. Every piece of text is escaped.
QString draftToHtml(const QString& draft);
} // namespace draft_text
