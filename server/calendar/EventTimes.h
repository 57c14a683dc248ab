#pragma once
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

// An event's times: entered as local date-time text in the event's time zone ("2027-01-05T09:30",
// "2027-01-05 09:30:00"), kept as that local text and as UTC instants for range queries.
namespace event_times {
inline const QString kDefaultZone = QStringLiteral("Africa/Johannesburg");
QTimeZone zone(const QString& name);
// The local date-time of a text in the forms above (a date alone is its midnight); nothing when
// unreadable.
std::optional<QDateTime> parseLocal(const QString& text, const QTimeZone& zone);
// "2027-01-05T09:30:00", as events are answered.
QString localText(const QDateTime& local);
} // namespace event_times
