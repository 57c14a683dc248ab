#pragma once
#include <QByteArray>
#include <QString>

// PayFast's notification of a payment (ITN), which makes a payment real. It is
// accepted only from an accepted source address, with the right signature, our
// merchant id, a payment id we issued, the amount we asked, and PayFast's own
// confirmation; a COMPLETE one records the payment once, however often it comes.
namespace payment_notifications {

struct Outcome {
    int status = 200;
    QString message;
    bool recorded = false;
};

// `body` exactly as posted (the signature covers the fields in their posted order).
Outcome handle(const QByteArray& body, const QString& remoteAddress);

} // namespace payment_notifications
