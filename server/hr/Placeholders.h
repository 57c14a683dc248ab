#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// The bracketed placeholders of a document ("[Employee Name]") filled from the records. A
// placeholder the records do not fill stays in the text as written and is named in `unknown`, so
// nobody sends a letter with a silent gap.
namespace placeholders {
struct Merged {
    QString html;
    QStringList unknown; // in order of first appearance, each once
};
// `values` by lower-case placeholder text ("employee name" → "Thandi Nkosi"); values are plain
// text, escaped as they go in.
Merged merge(const QString& html, const QHash<QString, QString>& values);
} // namespace placeholders
