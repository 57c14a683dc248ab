#include "RunForm.h"

#include "core/Formats.h"

#include <QDateEdit>

namespace run_form {
namespace {
const QDate kUnset(2000, 1, 1);
}

QDateEdit* dateField(const QString& placeholder, const QString& objectName) {
    auto* d = new QDateEdit;
    d->setObjectName(objectName);
    d->setCalendarPopup(true);
    d->setDisplayFormat(formats::kDateForm);
    d->setMinimumDate(kUnset);
    d->setSpecialValueText(placeholder);
    d->setDate(kUnset);
    return d;
}

std::optional<QDate> chosen(const QDateEdit* field) {
    return field->date() == kUnset ? std::nullopt : std::optional(field->date());
}

QJsonObject body(QDate start, QDate end, QDate payment, const QString& notes, qint64 userId) {
    QJsonObject b{{"pay_period_start", start.toString(Qt::ISODate)},
                  {"pay_period_end", end.toString(Qt::ISODate)},
                  {"payment_date", payment.toString(Qt::ISODate)},
                  {"created_by", userId}};
    if (!notes.trimmed().isEmpty()) b.insert("notes", notes.trimmed());
    return b;
}
} // namespace run_form
