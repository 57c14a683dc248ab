#pragma once
#include "Money.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Invoices as the service keeps them: the form read from a request, the stored
// row with its lines, and the figures of the invoice arithmetic. Creating and
// updating share one form and one writer of the lines, so a create with
// documents is this plus its own steps.
namespace invoice_records {

struct Item {
    QString description;
    qint64 quantityUnits = 0; // ten-thousandths: 1.5 is 15000
    qint64 unitPriceE4 = 0;   // ten-thousandths: 0.125 is 1250
    Money unitPrice;          // rounded half-up to the cent
    Money total;              // quantity × unit price, half-up to the cent
    qint64 serviceId = 0;     // 0 when not from the catalogue
};

// A validated invoice form with its totals computed by the invoice arithmetic.
// A stored line's unit price in ten-thousandths (older lines kept cents only) and as text: "0.125", "850.00".
qint64 unitPriceE4(const QJsonObject& row);
QString unitPriceText(qint64 e4);

struct Form {
    qint64 clientId = 0;
    QString status;
    QString issueDate, dueDate; // YYYY-MM-DD; the due date follows the issue date when missing or earlier
    int taxRateBp = 0;          // hundredths of a percent
    Totals totals;
    QString currency, notes, terms;
    QList<Item> items;
};

// Statuses a form may store; "overdue" is shown, never stored.
const QStringList& storedStatuses();

// Reads and checks the form (422 naming the fields). Fields left out keep the
// current invoice's values when updating (current non-empty), else take the
// defaults of a new invoice.
Form readForm(const QJsonObject& body, qint64 portfolioId, const QJsonObject& current = {});

// The invoice of this portfolio with its lines and client fields, or 404.
QJsonObject invoice(qint64 portfolioId, qint64 invoiceId);
// The stored row alone (amounts in cents), or 404.
QJsonObject row(qint64 portfolioId, qint64 invoiceId);
// A list row (no lines) as the program reads it.
QJsonObject listJson(const QJsonObject& row);

// List rows of stored invoice rows, with their clients' fields read in one statement.
QJsonArray listJson(const QJsonArray& rows);

// Inside a transaction: takes the invoice's write lock, then reads its row (404
// when it is not in the portfolio). Changes to money go through this.
QJsonObject lock(qint64 portfolioId, qint64 invoiceId);
// The paid rule for a form about to be stored with `paidCents` received: an
// invoice is paid exactly when its payments reach its total. Payments that reach
// it make the status paid; "paid" asked for while money is still owed, or a total
// below what was received, is refused (422). Answers the paid_at to store, or "".
QString settle(Form& form, qint64 paidCents, const QString& paidAt, const QString& currency);

// A row of invoice_payments as the program reads a payment transaction; with
// the invoice's number and a description when the row carries invoice_number.
QJsonObject paymentJson(const QJsonObject& row);

// Writes a new invoice and its lines inside the caller's transaction, as its
// first statements; answers its id. An empty number takes the portfolio's next
// free one ("INV-00001"); a number in use is refused (422).
qint64 insert(qint64 portfolioId, qint64 userId, const Form& form, const QString& number,
              const QString& paidAt);
// An issued invoice (anything but a draft) keeps what it bills: its client, issue date, lines,
// tax, discount and currency; a change is refused (422) and is made with a credit note instead.
// Its status, due date, notes and terms may still change, though never back to draft.
void keepIssued(const QJsonObject& current, const Form& form);
// Replaces the invoice's fields and lines, in order, inside the caller's transaction.
void replace(qint64 invoiceId, const Form& form, const QString& paidAt);

// The SQL condition that an invoice (alias i) is shown overdue (common/InvoiceState's rule):
// neither draft nor paid, and due before `today` (one bound value) or without a due date.
QString overdueCondition();
// The present moment where the portfolio is (its time zone), and today there as YYYY-MM-DD.
QDateTime localNow(qint64 portfolioId);
QString today(qint64 portfolioId);

// The invoice's unguessable public token, for its pay link; made on first use.
QString payToken(qint64 invoiceId);
// The invoice a pay token names, or none.
struct PayTarget {
    qint64 invoiceId = 0;
    qint64 portfolioId = 0;
};
std::optional<PayTarget> invoiceForPayToken(const QString& token);
// The address of the pay page customers open from the invoice's e-mail.
QString payLink(const QString& token);

} // namespace invoice_records
