#pragma once
#include <QString>

// A portfolio's series of document numbers ("INV-00001", "Q-00001"), one per prefix. The
// series only moves on: a number is never handed out twice, even after its document was
// deleted, and numbers typed by hand are stepped over. Call inside the transaction that
// stores the document.
namespace number_series {

struct Series {
    QString prefix; // "INV"
    QString table;  // where numbers are in use: "invoices"
    QString column; // "invoice_number"
};
const Series& invoices();
const Series& quotes();
const Series& creditNotes();

// The number the next document would get, without taking it.
QString peek(qint64 portfolioId, const Series& series);
// Takes the next free number of the series.
QString take(qint64 portfolioId, const Series& series);
// A number typed by hand that fits the series moves the series past it.
void passed(qint64 portfolioId, const Series& series, const QString& number);

} // namespace number_series
