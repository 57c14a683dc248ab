#include "StatementSheet.h"

#include "CsvReader.h"

#include <QRegularExpression>

namespace statement {
namespace {

constexpr int kHeaderSearchLines = 40; // account details above the header never run longer

QString cleaned(const QByteArray& bytes) {
    QByteArray raw = bytes;
    raw.replace('\0', QByteArray());
    QString text = QString::fromUtf8(raw);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    static const QRegularExpression sepLine(R"(^\s*"?sep=.?"?\s*\r?\n)",
                                            QRegularExpression::CaseInsensitiveOption);
    text.remove(sepLine);
    return text;
}

bool names(const QStringList& cells, const QStringList& accepted) {
    for (const QString& cell : cells)
        for (const QString& name : accepted)
            if (cell.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The header is the line that names the date column and an amount column of the layout.
bool isHeader(const QStringList& cells, const Template& layout) {
    if (layout.isCustom()) return true;
    const auto& c = layout.columns;
    return names(cells, c.value("transaction_date")) &&
           (names(cells, c.value("amount")) || names(cells, c.value("money_in")) ||
            names(cells, c.value("money_out")));
}

QStringList uniqueNames(const QStringList& header) {
    QStringList out;
    for (int i = 0; i < header.size(); ++i) {
        const QString base =
            header[i].trimmed().isEmpty() ? QStringLiteral("col_%1").arg(i + 1) : header[i].trimmed();
        QString name = base;
        for (int n = 2; out.contains(name, Qt::CaseInsensitive); ++n)
            name = base + '_' + QString::number(n);
        out << name;
    }
    return out;
}

} // namespace

Sheet readSheet(const QByteArray& bytes, const Template& layout) {
    Sheet sheet;
    const QString text = cleaned(bytes);
    // Find the header line first, so the field separator is judged on it and not on a title line.
    const QStringList lines = text.split('\n');
    int headerLine = -1;
    for (int i = 0; i < lines.size() && i < kHeaderSearchLines && headerLine < 0; ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        const csv::Table one = csv::read(lines[i]);
        if (!one.rows.isEmpty() && isHeader(one.rows.first(), layout)) headerLine = i;
    }
    if (headerLine < 0) {
        sheet.error = QStringLiteral("No header row with the %1 columns was found").arg(layout.name);
        return sheet;
    }
    qsizetype from = 0;
    for (int i = 0; i < headerLine; ++i)
        from = text.indexOf('\n', from) + 1;
    const csv::Table table = csv::read(QStringView(text).mid(from));
    if (!table.error.isEmpty()) {
        sheet.error = table.error;
        return sheet;
    }
    if (table.rows.isEmpty()) return sheet;
    sheet.columns = uniqueNames(table.rows.first());
    for (int r = 1; r < table.rows.size(); ++r) {
        QStringList row = table.rows[r];
        for (QString& cell : row)
            cell = cell.trimmed();
        while (row.size() < sheet.columns.size())
            row << QString();
        sheet.rows << row;
        sheet.lines << table.lines[r] + headerLine;
    }
    return sheet;
}

Mapping mappingFor(const Sheet& sheet, const Template& layout) {
    Mapping mapping;
    for (auto it = layout.columns.begin(); it != layout.columns.end(); ++it)
        for (const QString& name : it.value()) {
            const int at = sheet.columns.indexOf(QRegularExpression(
                "^" + QRegularExpression::escape(name) + "$", QRegularExpression::CaseInsensitiveOption));
            if (at >= 0) {
                mapping.insert(it.key(), at);
                break;
            }
        }
    // A layout that offers both a signed amount and in/out columns uses the ones the file has.
    if (mapping.contains("money_in") || mapping.contains("money_out")) mapping.remove("amount");
    return mapping;
}

QString columnLetter(int position) {
    QString letters;
    for (int n = position + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar('A' + (n - 1) % 26));
    return letters;
}

} // namespace statement
