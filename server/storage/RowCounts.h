#pragma once
#include <QString>

// How many rows a portfolio holds in a table whose rows are counted per portfolio ("clients").
// On SQLite the count is read from the table triggers keep in step; PostgreSQL counts the rows,
// since one shared count row would make concurrent writers in a portfolio fail each other.
// The table name comes from code, never from a caller.
namespace row_counts {
qint64 of(const QString& table, qint64 portfolioId);
// The same count as an SQL expression for the portfolio in `portfolioColumn` ("p.id"), to be
// read in a statement of the caller's.
QString expression(const QString& table, const QString& portfolioColumn);
} // namespace row_counts
