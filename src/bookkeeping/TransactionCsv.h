#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QStringList>

// Transactions as CSV a spreadsheet opens as they are: UTF-8 with a byte-order
// mark, comma-separated, text in double quotes with quotes doubled, amounts
// with two decimals and a point ("1234.50"), dates as YYYY-MM-DD. Text that a
// spreadsheet would run as a formula (starting with =, +, -, @) is prefixed
// with an apostrophe.
namespace transaction_csv {
// Columns: ID, Date, Description, Reference, Debits, Credits, Status, Lines.
QByteArray write(const QJsonArray& transactions);
// One text field as written: quoted, quotes doubled, a formula start neutralised.
QString quoted(QString text);
// Lines joined into the file: the byte-order mark, a line feed after each.
QByteArray document(const QStringList& lines);
} // namespace transaction_csv
