#pragma once
#include "Dates.h"
#include "Money.h"

#include <QJsonValue>
#include <QString>

// How dates are shown: the "en-ZA" forms people see in South African business
// software ("15 Dec 2026"). Amounts are shown by Money (common/Money.h).
namespace formats {
// The one form a date is shown in ("15 Dec 2026"), for date editors too.
inline const QString kDateForm = dates::kShownForm;
// An amount field's placeholder, written as people type amounts here ("0,00").
inline const QString kAmountPlaceholder = QStringLiteral("0,00");
// "15 Dec 2026" from a date or ISO time stamp; "" when unreadable.
QString shortDate(const QString& isoDateOrTime);
// "15 Dec 2026, 14:05" in local time.
QString dateTime(const QString& isoTime);
// A percentage to one decimal as en-ZA writes it ("15,0%", "14,5%").
QString rate(Decimal percentage);
// Today as year-month-day text, from the local calendar.
QString today();
} // namespace formats
