#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated text as spreadsheets and banks write it: fields quoted with doubled quotes
// inside, line breaks inside quoted fields, CRLF or LF lines, a leading byte-order mark, and a
// comma, semicolon or tab between fields (the one found most on the first line, outside quotes).
// Written here because Qt has no CSV reader and the format's quoting is what files get wrong;
// every import (leads, bank statements) reads through it.
namespace csv {
struct Table {
    QList<QStringList> rows; // blank lines left out
    QList<int> lines;        // the line each row starts on (1 = first), for error messages
    QString error;           // "Line 4: a quoted field is not closed", or empty
};
Table read(QStringView text);
QChar delimiterOf(QStringView firstLine);
} // namespace csv
