#include "DraftText.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

namespace draft_text {

QJsonObject briefDetails(const QString& brief) {
    if (brief.trimmed().isEmpty()) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(brief.trimmed().toUtf8());
    if (doc.isObject()) return doc.object();
    QJsonObject out;
    for (const QString& line : brief.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QString key = line.left(colon).trimmed();
        if (!key.isEmpty()) out.insert(key, line.mid(colon + 1).trimmed());
    }
    return out;
}

QString draftToHtml(const QString& draft) {
    static const QRegularExpression fence("```[\\s\\S]*?```");
    static const QRegularExpression heading("(^|\\n)[ ]{0,3}#{1,6}[ \\t]+");
    static const QRegularExpression blank("\\n\\s*\\n");
    static const QRegularExpression bold("\\*\\*([^*]+)\\*\\*");
    QString text = QString(draft).replace("\r\n", "\n").remove(fence);
    text.replace(heading, "\\1");
    QStringList out;
    for (QString paragraph : text.split(blank)) {
        paragraph = paragraph.trimmed();
        if (paragraph.isEmpty()) continue;
        if (paragraph.startsWith("---")) {
            out << "<hr>";
            continue;
        }
        QString html = paragraph.toHtmlEscaped().replace('\n', "<br>");
        html.replace(bold, "<strong>\\1</strong>");
        if (paragraph.startsWith("Subject:") || paragraph.startsWith("Re:"))
            html = "<strong>" + html + "</strong>";
        out << "<p>" + html + "</p>";
    }
    return out.join("");
}

} // namespace draft_text
