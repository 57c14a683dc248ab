#include "PayslipDelivery.h"

#include "Money.h"
#include "PayslipDocument.h"
#include "PayslipRecords.h"
#include "billing/PdfService.h"
#include "core/Outbox.h"
#include "http/HttpError.h"
#include "storage/Database.h"

namespace payslip_delivery {
namespace {
QJsonObject portfolioOf(qint64 portfolioId) {
    return sql::one("SELECT * FROM portfolios WHERE id = ?", {portfolioId}).value_or(QJsonObject{});
}
} // namespace

QByteArray pdf(qint64 portfolioId, const QJsonObject& payslip) {
    const auto printed =
        pdf_service::print(payslip_document::html(payslip, portfolioOf(portfolioId)), "payslip", 14);
    if (printed.pdf.isEmpty()) throw HttpError{502, printed.message, {}};
    return printed.pdf;
}

std::optional<outbox::Delivery> send(qint64 portfolioId, qint64 payslipId, bool attachPdf, QString* why) {
    const QJsonObject p = payslip_records::payslip(portfolioId, payslipId);
    const QString to = p.value("employee_email").toString();
    auto fail = [&](const QString& reason) {
        payslip_records::setEmailStatus(payslipId, "failed");
        if (why) *why = reason;
        return std::optional<outbox::Delivery>{};
    };
    if (to.isEmpty()) return fail("The employee has no e-mail address.");
    const QJsonObject portfolio = portfolioOf(portfolioId);
    const QString business = portfolio.value("trading_name").toString().isEmpty()
                                 ? portfolio.value("name").toString()
                                 : portfolio.value("trading_name").toString();
    QList<outbox::Attachment> files;
    if (attachPdf) {
        const auto printed = pdf_service::print(payslip_document::html(p, portfolio), "payslip", 14);
        if (printed.pdf.isEmpty()) return fail(printed.message);
        files.append({payslip_document::fileName(p), "application/pdf", printed.pdf});
    }
    const QString subject =
        QStringLiteral("Your payslip for %1 from %2").arg(p.value("period").toString(), business);
    const QString body =
        QStringLiteral("Dear %1,\n\nYour payslip %2 for %3 is %4.\nNet pay: %5, paid on %6.\n\n%7")
            .arg(p.value("employee_name").toString(), p.value("payslip_number").toString(),
                 p.value("period").toString(), attachPdf ? "attached" : "ready",
                 Money::fromJsonOrZero(p.value("net_salary")).display(), p.value("payment_date").toString(),
                 business);
    const outbox::Delivery delivery = outbox::put(portfolioId, to, subject, body, files);
    payslip_records::setEmailStatus(payslipId, delivery.sent() ? "sent" : "waiting");
    return delivery;
}
} // namespace payslip_delivery
