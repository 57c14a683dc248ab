#pragma once
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Repeating events, through libical's RFC 5545 recurrence rules: daily, weekly on chosen days,
// or monthly, every `interval` periods, until a date or for a count, less the dates skipped.
namespace event_recurrence {
// The rule from {"frequency": "weekly", "interval": 1, "by_day": ["MO", "WE"], "until":
// "2027-03-31", "count": 10}; an empty object is no rule (""). Refusals name the field
// (recurrence.frequency, …) in `errors`.
QString ruleOf(const QJsonObject& recurrence, QJsonObject& errors);
// The same object back from a stored rule, for the program; {} for none.
QJsonObject describe(const QString& rule);
// The local starts of the occurrences of an event first starting at `firstStart` (local, in its
// zone) that begin before `to` and end after `from` (instants), given how long each lasts, without
// the local dates in `skipped`; at most `most`.
QList<QDateTime> occurrences(const QString& rule, const QDateTime& firstStart, qint64 lengthSeconds,
                             const QList<QDate>& skipped, const QDateTime& from, const QDateTime& to,
                             int most = 1000);
// The start of the last occurrence, or nothing when the rule never ends.
std::optional<QDateTime> lastStart(const QString& rule, const QDateTime& firstStart);
} // namespace event_recurrence
