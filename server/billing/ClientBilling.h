#pragma once
#include "http/Request.h"
#include "storage/Database.h"
#include "storage/JsonText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What a client's invoices and payments add up to, for the client screens and
// reports. Drafts are not billed; what is owed is total less what was received
// on invoices that are neither draft nor paid. Amounts are decimal text.
namespace client_billing {

// What was billed to client c in whole cents, as an SQL expression (for sorting by it).
QString billedCents();
// Select-list columns (client alias c) giving each client's billed_cents,
// owed_cents, invoice_count and last_invoice (issue date of the newest billed one),
// read from the figures kept per client, which figuresJoin() joins.
QString figureColumns();
QString figuresJoin();
// The columns figureColumns adds, which a list row shows only through writeFigures.
const QStringList& figureKeys();
// Where a statement's rows carry figureColumns (read once from its shape).
struct FigurePlan {
    QList<int> columns; // in the order of figureKeys()
};
FigurePlan figurePlan(const sql::RowShape& shape);
// total_billed, outstanding, invoice_count and, when asked, rfm of a list row carrying
// figureColumns, written into the row's open object.
void writeFigures(JsonText& out, const sql::Row& row, const FigurePlan& plan, bool rfm, const QString& today);

// The clients overview's money: financials, aging of what is owed by the age
// of its invoice, and the top five clients by billed amount.
QJsonObject overview(qint64 portfolioId);

// A client's invoices, newest first, with the status a reader sees.
QJsonArray invoices(qint64 portfolioId, qint64 clientId);
// totals, counts by shown status and dates; limited to invoices issued within
// [from, to] when given (YYYY-MM-DD).
QJsonObject summary(qint64 portfolioId, qint64 clientId, const QString& from = {}, const QString& to = {});
// What happened with a client, newest first: joined, invoices, payments, credits.
QJsonArray timeline(qint64 portfolioId, qint64 clientId);
// Why a client may not be deleted: invoices or quotes refer to it; empty when nothing does.
QString deletionRefusal(qint64 clientId);
// One page of the money received from a client, as {listName, items, pagination}.
QJsonObject payments(const Request& request, qint64 clientId, const QString& listName, int defaultLimit);

} // namespace client_billing
