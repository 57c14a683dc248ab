#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Projects as the program reads them. Counts and figures are computed from the records they come
// from (tasks, time entries, invoices) over all of them, never typed or kept.
namespace project_records {
const QStringList& statuses();
const QStringList& priorities();
// Checks the form fields present (the name when creating) and answers the columns to store.
QJsonObject validated(const QJsonObject& body, qint64 portfolioId, bool creating);
// The project of this portfolio with its counts and figures, or 404.
QJsonObject project(qint64 portfolioId, qint64 projectId);
// Every project of the portfolio (archived ones only when asked) with its task counts.
QJsonArray list(qint64 portfolioId, bool withArchived);
// Hours, cost, invoiced and paid amounts and the budget used, over all of the project's records.
QJsonObject figures(qint64 portfolioId, const QJsonObject& projectRow);
// Whether the project has tasks or invoices that rely on it.
bool hasDependants(qint64 projectId);
} // namespace project_records
