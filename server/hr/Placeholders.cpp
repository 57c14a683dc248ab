#include "Placeholders.h"

#include <QRegularExpression>

namespace placeholders {

Merged merge(const QString& html, const QHash<QString, QString>& values) {
    static const QRegularExpression bracket("\\[([^\\[\\]<>]{1,80})\\]");
    Merged out;
    qsizetype last = 0;
    for (auto it = bracket.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.html += html.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString name = m.captured(1).simplified();
        const auto value = values.constFind(name.toLower());
        if (value != values.constEnd() && !value->isEmpty()) {
            out.html += value->toHtmlEscaped();
        } else {
            out.html += m.captured(0);
            if (!out.unknown.contains(name)) out.unknown.append(name);
        }
    }
    out.html += html.mid(last);
    return out;
}

} // namespace placeholders
