#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>

// How a payslip leaves the service: printed to PDF through the PDF service, and e-mailed to the
// employee through the outbox with the PDF attached when asked.
namespace payslip_delivery {
// The PDF of a payslip; 502 with the PDF service's reason when it cannot print.
QByteArray pdf(qint64 portfolioId, const QJsonObject& payslip);
// Sends one payslip and records the outcome on it; false with the reason when it did not go.
bool send(qint64 portfolioId, qint64 payslipId, bool attachPdf, QString* why = nullptr);
} // namespace payslip_delivery
