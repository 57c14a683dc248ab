#pragma once
#include "billing/InvoiceRecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Quotes as the service keeps them: the form (the invoice form and its arithmetic,
// with the expiry date in the due date's place), the stored row with its lines and
// client, the status a reader sees, and the public links of a quote.
namespace quote_records {

// Statuses kept in the table; "expired" is shown, never stored.
const QStringList& storedStatuses();
// Answered quotes are final: they are neither edited nor answered again.
bool isAnswered(const QString& status);

// Reads and checks a quote form (422 naming the fields). Fields left out keep
// the current quote's values when updating (`current` as quote() answers it).
invoice_records::Form readForm(const QJsonObject& body, qint64 portfolioId, const QJsonObject& current = {});

// The quote of this portfolio with its lines, client fields and links, or 404.
QJsonObject quote(qint64 portfolioId, qint64 quoteId);
// A list row (no lines) from a row of listColumns()/listFrom(); `today` where the portfolio is.
QJsonObject listJson(const QJsonObject& row, const QString& today);
QString listColumns();
QString listFrom();

// What a reader sees: an unanswered quote past its expiry date is expired.
QString shownStatus(const QString& stored, const QString& expiryDate, const QString& today);

// Inside a transaction: takes the quote's write lock first, then reads its row (404 when it is not in the
// portfolio).
QJsonObject lock(qint64 portfolioId, qint64 quoteId);

// Writes a new quote and its lines inside the caller's transaction; answers its id.
qint64 insert(qint64 portfolioId, qint64 userId, const invoice_records::Form& form, qint64 templateId);
// Replaces the quote's fields and lines inside the caller's transaction.
void replace(qint64 quoteId, const invoice_records::Form& form);
// The number the portfolio's next quote gets ("Q-00001").
QString nextNumber(qint64 portfolioId);

// The quote a public token opens: {id, portfolio_id}, or nothing for a token that opens none.
struct Target {
    qint64 id = 0, portfolioId = 0;
};
std::optional<Target> forToken(const QString& token);

// The customer's page for a token, and the PDF behind it, as links in e-mails.
QString pageLink(const QString& token);
QString pdfLink(const QString& token);

} // namespace quote_records
