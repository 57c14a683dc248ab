#include "CsvReader.h"

namespace csv {

QChar delimiterOf(QStringView firstLine) {
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : firstLine) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u'\t')
            ++tabs;
    }
    if (semicolons > commas && semicolons >= tabs) return u';';
    if (tabs > commas && tabs > semicolons) return u'\t';
    return u',';
}

Table read(QStringView text) {
    Table table;
    if (text.startsWith(QChar(0xFEFF))) text = text.mid(1);
    const QChar sep = delimiterOf(text.left(text.indexOf(u'\n') < 0 ? text.size() : text.indexOf(u'\n')));
    QStringList row;
    QString field;
    bool quoted = false, fieldStarted = false;
    int line = 1, rowLine = 1, quoteLine = 1;
    auto endRow = [&] {
        row << field;
        field.clear();
        fieldStarted = false;
        const bool blank = row.size() == 1 && row.first().trimmed().isEmpty();
        if (!blank) {
            table.rows << row;
            table.lines << rowLine;
        }
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                if (c == u'\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted) {
            quoted = fieldStarted = true;
            quoteLine = line;
        } else if (c == sep) {
            row << field;
            field.clear();
            fieldStarted = false;
        } else if (c == u'\r') {
            continue;
        } else if (c == u'\n') {
            endRow();
            rowLine = ++line;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        table.error = QStringLiteral("Line %1: a quoted field is not closed").arg(quoteLine);
        return table;
    }
    if (fieldStarted || !field.isEmpty() || !row.isEmpty()) endRow();
    return table;
}

} // namespace csv
