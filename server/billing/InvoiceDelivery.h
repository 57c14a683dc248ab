#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "core/Outbox.h"

// How a new invoice leaves the service: its document as sent (complete HTML),
// printed to PDF, and either e-mailed to the client with the PDF attached and
// the pay link, or handed back for the user to save.
namespace invoice_delivery {

struct Plan {
    QString html;       // empty: the invoice is stored without a document
    bool email = false; // else "download"
    QString recipientEmail, recipientName;
    QString fileName; // "INV-123456.pdf"
};

// Reads html, delivery, recipient_email, recipient_name and filename (422 naming
// the fields). E-mail goes to recipient_email, else the client's address.
Plan read(const QJsonObject& body, qint64 portfolioId, qint64 clientId);

// Prints the document; a failure of the PDF service answers 502 with its reason.
QByteArray print(const Plan& plan);

// Puts the message with the PDF into the outbox, with the pay link when the service has a public
// address (else the mail says how else to pay), and answers what happened to it.
outbox::Delivery mail(qint64 portfolioId, const Plan& plan, const QJsonObject& invoice,
                      const QString& business, const QByteArray& pdf, const QString& payLink);
// How a customer pays: the pay link's line, or the other ways when there is no public address.
QString howToPay(const QString& payLink);
// What the reply says about a sent invoice: the delivery, and why the link is missing.
void describe(QJsonObject& data, const outbox::Delivery& delivery, const QString& to);

} // namespace invoice_delivery
