#pragma once
#include <QJsonArray>
#include <QJsonObject>

// Leave types of a portfolio with what the leave records need: paid or unpaid, days per cycle,
// the cycle's length in months (12 for annual leave, 36 for sick leave under the Basic Conditions
// of Employment Act, ss 20 and 22), accrual per month or up front, and the carry-over limit.
namespace leave_type_records {
QJsonArray list(qint64 portfolioId, const QString& search);
QJsonObject type(qint64 portfolioId, qint64 id);
qint64 save(qint64 portfolioId, const QJsonObject& body, qint64 id = 0);
// Marks it deleted: leave already taken keeps its type's name.
void remove(qint64 portfolioId, qint64 id);
} // namespace leave_type_records
