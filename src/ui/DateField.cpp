/*
 * Builds a calendar date editor without a parent, so the caller must place it in a layout or
 * otherwise own it.
 */
#include "DateField.h"

#include "Dates.h"
#include "WheelGuard.h"

#include <QDateEdit>
#include <QLocale>

namespace date_field {

QDateEdit* make(const QString& objectName, const QDate& date) {
    auto* edit = new QDateEdit(date);
    edit->setObjectName(objectName);
    // Month names stay English whatever the system's locale.
    edit->setLocale(QLocale(QLocale::English, QLocale::SouthAfrica));
    edit->setDisplayFormat(dates::kShownForm);
    edit->setCalendarPopup(true);
    wheel_guard::install(edit);
    return edit;
}

} // namespace date_field
