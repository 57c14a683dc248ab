#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "core/Outbox.h"

// How a payslip leaves the service: printed to PDF through the PDF service, and e-mailed to the
// employee through the outbox with the PDF attached when asked.
namespace payslip_delivery {
// The PDF of a payslip; 502 with the PDF service's reason when it cannot print.
QByteArray pdf(qint64 portfolioId, const QJsonObject& payslip);
// Puts one payslip in the outbox and records on it what happened: "sent" only when the mail
// server took it, "waiting" while it waits in the outbox. Empty, with the reason, when it could
// not be put in (no address, no PDF).
std::optional<outbox::Delivery> send(qint64 portfolioId, qint64 payslipId, bool attachPdf,
                                     QString* why = nullptr);
// Counts the payslips of one sending: taken by the mail server, waiting in the outbox, failed.
struct Tally {
    int sent = 0, waiting = 0, failed = 0;
    void add(const std::optional<outbox::Delivery>& delivery) {
        if (!delivery)
            ++failed;
        else if (delivery->sent())
            ++sent;
        else
            ++waiting;
    }
    QJsonObject json() const { return {{"sent", sent}, {"waiting", waiting}, {"failed", failed}}; }
};
} // namespace payslip_delivery
