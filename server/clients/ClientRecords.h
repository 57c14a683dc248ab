#pragma once
#include "http/JsonText.h"
#include "storage/Database.h"

#include <QJsonObject>

// Clients as the program reads them, and what is computed from their records.
namespace client_records {
// The client of this portfolio, or 404.
QJsonObject client(qint64 portfolioId, qint64 clientId);
QJsonObject toJson(const QJsonObject& row);
// The same client written as JSON text into an open object, its columns named in `skip` left out.
void writeFields(JsonText& out, const sql::Row& row, const sql::RowShape& shape, const QStringList& skip);
// Checks the form fields present (all required ones when creating) and answers the values to store.
QJsonObject validated(const QJsonObject& body, bool creating);
// The client with its invoices, financial summary and services (none are kept yet).
QJsonObject details(qint64 portfolioId, qint64 clientId);
} // namespace client_records
