#pragma once
#include "storage/Database.h"
#include "storage/JsonText.h"

#include <QJsonObject>

// Clients as the program reads them, and what is computed from their records.
namespace client_records {
// The client of this portfolio, or 404.
QJsonObject client(qint64 portfolioId, qint64 clientId);
QJsonObject toJson(const QJsonObject& row);
// Gives a client just inserted its number ("CL-00042", from its id).
void number(qint64 clientId);
// How each column of a statement's rows shows in a client written as text: worked out once from
// the statement's shape, for all its rows. Columns named in `skip` are left out.
struct FieldPlan {
    enum How : char { Left, AsStored, YesNo, Twice }; // Twice: company, also as company_name
    QList<How> how;                                   // in the shape's key order
};
FieldPlan fieldPlan(const sql::RowShape& shape, const QStringList& skip);
// The client as toJson shows it, written as JSON text into an open object.
void writeFields(JsonText& out, const sql::Row& row, const sql::RowShape& shape, const FieldPlan& plan);
// Checks the form fields present (all required ones when creating) and answers the values to store.
QJsonObject validated(const QJsonObject& body, bool creating);
// The client with its invoices, financial summary and services (none are kept yet).
QJsonObject details(qint64 portfolioId, qint64 clientId);
} // namespace client_records
