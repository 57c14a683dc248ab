#pragma once
#include <QByteArray>
#include <QJsonArray>

// Transactions as CSV a spreadsheet opens as they are: UTF-8 with a byte-order
// mark, comma-separated, text in double quotes with quotes doubled, amounts
// with two decimals and a point ("1234.50"), dates as YYYY-MM-DD. Text that a
// spreadsheet would run as a formula (starting with =, +, -, @) is prefixed
// with an apostrophe.
namespace transaction_csv {
// Columns: ID, Date, Description, Reference, Debits, Credits, Status, Lines.
QByteArray write(const QJsonArray& transactions);
} // namespace transaction_csv
