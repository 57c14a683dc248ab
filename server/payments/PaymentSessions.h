#pragma once
#include "Money.h"
#include "PayFast.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// The hand-over of an invoice's payment to a gateway: a session with a payment
// id we issue, for exactly what is still owed, and the signed form that takes
// the payer to the gateway's checkout.
namespace payment_sessions {

// What a caller asks for: a gateway by id or by type (else the default) and an
// amount (which must be what is owed; left out: what is owed). The checkout's line
// is always the invoice's number, whatever a caller sends.
struct Ask {
    qint64 gatewayId = 0;
    QString gatewayType;
    std::optional<Money> amount;
};
// Reads an ask from a request body (422 naming the fields).
Ask read(const QJsonObject& body);

// Prepares the hand-over for an issued rand invoice (other currencies and drafts are
// refused, 422, with the reason), or reuses the pending one made for the same
// gateway and amount: one per invoice and amount; answers the session as the program reads it: action,
// method, fields, field_order, checkout_url (the service's page holding the form),
// pay_link (the invoice's public pay page), payment_id, amount.
QJsonObject start(qint64 portfolioId, qint64 invoiceId, const Ask& ask);

// A pending session's form, in the order it is posted; none when the payment id
// is unknown or no longer pending.
struct Form {
    QString action;
    payfast::Fields fields;
    qint64 portfolioId = 0;
    qint64 invoiceId = 0;
    QString gatewayName;
    Money amount;
};
std::optional<Form> form(const QString& paymentId);

// The service's own addresses for PayFast: the return and cancel pages (linking back to the
// invoice's pay page), the notify address, and a session's checkout page.
QString completeUrl(const QString& payToken);
QString cancelledUrl(const QString& payToken);
QString notifyUrl();
QString checkoutUrl(const QString& paymentId);

} // namespace payment_sessions
