#pragma once
#include "StatementTemplates.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A statement file as a table: its header row found by the layout's column names (the first
// non-blank line for the custom layout), the rows under it, and which column each field is read
// from. A byte-order mark, NUL bytes and a spreadsheet's "sep=," line are dropped first.
namespace statement {

using Mapping = QHash<QString, int>; // field → column position

struct Sheet {
    QStringList columns;     // unique names: an empty header cell is "col_4", a repeat "Amount_2"
    QList<QStringList> rows; // every row as long as the header
    QList<int> lines;        // the file line each row stands on (1 = first), for messages
    QString error;           // why nothing could be read, or empty
};

Sheet readSheet(const QByteArray& bytes, const Template& layout);
// Each field the layout names, to the first of its names found among the columns (any case).
Mapping mappingFor(const Sheet& sheet, const Template& layout);
// Spreadsheet column letters: 0 is A, 25 Z, 26 AA.
QString columnLetter(int position);

} // namespace statement
