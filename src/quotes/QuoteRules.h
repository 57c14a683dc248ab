#pragma once
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// What the quote screens decide, free of widgets: statuses and their badges,
// the lock once a client answered, how the list names a client, and the list's
// date filter (applied to the loaded page, not by the service).
namespace quote_rules {

// draft "Draft", sent "Sent", accepted "Accepted", declined "Declined", expired "Expired".
const QList<QPair<QString, QString>>& statuses();
QString statusLabel(const QString& status); // "Accepted"; "Draft" when empty
QString statusTone(const QString& status);  // "muted", "info", "good", "alarm", "warn"
// Accepted and declined quotes (any case) are read-only.
bool isLocked(const QJsonObject& quote);
// "This quote has been accepted. Editing is disabled."
QString lockNotice(const QJsonObject& quote);
// The client as the list shows it on one line: company and name, each when present, and the
// e-mail when one of them is missing.
QString clientText(const QJsonObject& quote);

// The list's date filter.
enum class DateRange { AllTime, Today, Last7Days, Last30Days, Last3Months, Last12Months, Custom };
const QList<QPair<DateRange, QString>>& dateRanges(); // with their labels, "All time" first
// The first day a range covers, counting back from today; invalid for All time and Custom.
QDate rangeStart(DateRange range, const QDate& today);
// The quotes whose issue date lies in [from, to]; a quote without an issue date is dropped.
QJsonArray issuedBetween(const QJsonArray& quotes, const QDate& from, const QDate& to);

} // namespace quote_rules
