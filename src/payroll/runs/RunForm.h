#pragma once
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <optional>

class QDateEdit;

// What the create sheet and the create page share: a date field that may be left unset (it
// reads the placeholder until a date is picked) and the body a new run is created with.
namespace run_form {
QDateEdit* dateField(const QString& placeholder, const QString& objectName);
std::optional<QDate> chosen(const QDateEdit* field);
// pay_period_start, pay_period_end, payment_date (yyyy-MM-dd), notes (left out when empty), created_by.
QJsonObject body(QDate start, QDate end, QDate payment, const QString& notes, qint64 userId);
} // namespace run_form
