#include "OptionalDate.h"

namespace optional_date {
QDateEdit* make(const QString& objectName) {
    auto* d = new QDateEdit;
    d->setObjectName(objectName);
    d->setCalendarPopup(true);
    d->setDisplayFormat("d MMM yyyy");
    d->setMinimumDate(QDate(2000, 1, 1));
    d->setSpecialValueText("Not set");
    d->setDate(d->minimumDate());
    return d;
}
void set(QDateEdit* edit, const QString& date) {
    const QDate d = QDate::fromString(date.left(10), "yyyy-MM-dd");
    edit->setDate(d.isValid() ? d : edit->minimumDate());
}
QString text(const QDateEdit* edit) {
    return edit->date() == edit->minimumDate() ? QString() : edit->date().toString("yyyy-MM-dd");
}
} // namespace optional_date
