#pragma once
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

// A user's planner events as stored and as the program reads them.
namespace event_records {
// The columns to store from an event form (every required field when creating), with the
// attendees apart under "attendees"; 422 naming the fields otherwise. `current` is the stored
// row an edit starts from.
QJsonObject validated(const QJsonObject& body, qint64 userId, const QJsonObject& current = {});
qint64 insert(qint64 userId, const QJsonObject& fields);
void update(qint64 eventId, const QJsonObject& fields);
// The caller's own event (stored row), or 404.
QJsonObject owned(qint64 userId, qint64 eventId);
// The event as the program reads it: the caller's own, one shared with a portfolio they are a
// member of, or one they are invited to; 404 otherwise.
QJsonObject event(qint64 userId, qint64 eventId);
QJsonObject toJson(const QJsonObject& row, qint64 viewerId);
// The occurrences between two instants of the user's events and, with a portfolio they belong
// to, of the events its members share with it; each occurrence a whole event whose
// start_datetime and end_datetime are its own, in start order.
QJsonArray between(qint64 userId, qint64 portfolioId, const QDateTime& from, const QDateTime& to);
// The stored rows of a user's events that may occur between two instants (series included once).
QJsonArray rowsBetween(qint64 userId, const QDateTime& from, const QDateTime& to);
// Skips one date of a repeating event.
void skipDate(qint64 eventId, const QJsonObject& row, const QDate& day);
void remove(qint64 eventId);
// An attendee's own answer (found by their e-mail); false when they are not invited.
bool answer(qint64 eventId, qint64 userId, const QString& email, const QString& response);
void addComment(qint64 eventId, qint64 userId, const QString& body);
// 404 unless the user is a member of the portfolio.
void requireMember(qint64 userId, qint64 portfolioId);
} // namespace event_records
