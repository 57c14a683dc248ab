#pragma once
#include "InvoiceDocumentData.h"
#include "LineItems.h"
#include "Money.h"
#include "service/Reply.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

// The rules of the invoice creation form, without widgets: the number, the
// lines that count, the totals, the document data the preview and the PDF are
// rendered from, and the body sent to the service.
namespace invoice_create {

struct Form {
    QString clientId;
    QString number;
    QDate issueDate, dueDate;
    Decimal taxRate{0, 0};
    Money discount;
    QString currency = "ZAR";
    QString notes, terms = "Net 7 days";
    QList<LineItem> lines = {LineItem{}};
};

// Subtotal, tax and total of the lines that count, in whole cents.
Totals totals(const Form& form);
// The due date after the issue date changed: a week after it when invalid or earlier, else unchanged.
QDate dueAfter(const QDate& issue, const QDate& due);

// The client as the form names it, and where its invoice goes ("" when it has no address).
QString clientName(const QJsonObject& client);
QString clientEmail(const QJsonObject& client);

// The document of the invoice in template `tpl` (already normalised).
InvoiceDocumentData document(const Form& form, const QJsonObject& client, const QJsonObject& portfolio,
                             const QJsonObject& tpl);
// The createInvoice body: the form, its active lines, the document's HTML and its delivery.
QJsonObject body(const Form& form, const QJsonObject& client, const QString& html, const QJsonObject& tpl);
// True when the service refused the number as one in use (the form then takes a fresh one).
bool numberTaken(const Reply& result);
// The new invoice's id in the reply: invoice_id, else id, else invoice.id; 0 when none.
qint64 createdId(const Reply& reply);

} // namespace invoice_create
