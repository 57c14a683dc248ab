#pragma once
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <optional>

// Leads as stored and as the program reads them: the fields a form may set, the record, its
// notes, its score kept up to date, and the acquisition figures.
namespace lead_records {
const QStringList& stages();  // "new" … "disqualified", in pipeline order
const QStringList& sources(); // "website" … "other"
// Checks the form fields present (the required ones when creating) and answers the columns to
// store; errors are named by the body's field (annual_revenue, not its column).
QJsonObject validated(const QJsonObject& body, bool creating);
// Inserts a lead of these checked fields, scored, and answers its id.
qint64 insert(qint64 portfolioId, qint64 userId, const QJsonObject& fields);
// The lead of this portfolio as the program reads it, with its notes, or 404.
QJsonObject lead(qint64 portfolioId, qint64 leadId);
// The stored row, locked for the rest of the transaction (a write first), or 404.
QJsonObject lock(qint64 portfolioId, qint64 leadId);
QJsonObject toJson(const QJsonObject& row);
// Writes checked fields (validated's columns) onto a lead.
void update(qint64 leadId, const QJsonObject& fields);
// Moves a lead to a stage; any stage but "new" counts as contact.
void setStage(qint64 leadId, const QString& stage);
// Assigns a lead to a member of its portfolio (none: unassigned); 422 naming assigned_to otherwise.
void assign(qint64 portfolioId, qint64 leadId, std::optional<qint64> userId);
void addNote(qint64 leadId, qint64 userId, const QString& note);
// Records an engagement, which counts as contact.
void addEngagement(qint64 leadId, qint64 userId, const QString& kind, const QString& details);
// Recomputes and stores the lead's score, grade and reasons.
void rescore(qint64 leadId, const QDateTime& now = QDateTime::currentDateTimeUtc());
// Rescores a portfolio's leads last scored over a day ago: the score counts days without contact,
// which pass without the lead changing.
void rescoreStale(qint64 portfolioId, const QDateTime& now = QDateTime::currentDateTimeUtc());
// {summary: {total_leads, conversions, conversion_rate, average_lead_score}, by_status, by_source}
QJsonObject analytics(qint64 portfolioId);
} // namespace lead_records
