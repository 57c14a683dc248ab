#pragma once
#include "Money.h"

#include <QDate>
#include <QJsonValue>
#include <QString>

// What the report builders share: dates as the database keeps them, sums as the two databases
// answer them, and the day an invoice counts from.
namespace report_sql {
inline QString day(const QDate& d) {
    return d.toString("yyyy-MM-dd");
}
// Sums arrive as integers (SQLite) or numeric text (PostgreSQL).
inline qint64 whole(const QJsonValue& v) {
    return v.isString() ? v.toString().toLongLong() : v.toInteger();
}
inline QJsonValue money(qint64 cents) {
    return Money::fromCents(cents).toJson();
}
// An invoice counts from its issue date, else the day it was made.
inline const QString kInvoiceDay =
    QStringLiteral("COALESCE(NULLIF(i.issue_date, ''), SUBSTR(i.created_at, 1, 10))");
} // namespace report_sql
