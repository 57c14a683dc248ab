#pragma once
#include <QByteArray>
#include <QString>

// PayFast's notification of a payment (ITN), which makes a payment real. It is
// accepted only from an accepted source address, with the right signature, our
// merchant id, a payment id we issued, the amount we asked (a refund: all of it or
// a part), and PayFast's own confirmation. Such a notification is never dropped: a
// COMPLETE one is recorded once by PayFast's own payment id, applied to the invoice
// as far as it is still owed and the rest kept as the client's credit; a refund or
// reversal takes back what it reports, never more than was recorded, and one that
// comes before its payment waits for it. Each is told to the business as a notice.
namespace payment_notifications {

struct Outcome {
    int status = 200;
    QString message;
    bool recorded = false;
};

// `body` exactly as posted (the signature covers the fields in their posted order).
Outcome handle(const QByteArray& body, const QString& remoteAddress);

} // namespace payment_notifications
