#include "InvoiceDelivery.h"
#include "Dates.h"

#include "Money.h"
#include "PdfService.h"
#include "core/Outbox.h"
#include "core/ServerConfig.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QRegularExpression>

namespace invoice_delivery {
namespace {
// A name safe as an attachment's file name: letters, digits, dot, dash and underscore, ending in ".pdf".
QString safeFileName(const QString& wanted) {
    QString name = wanted.trimmed();
    if (name.endsWith(".pdf", Qt::CaseInsensitive)) name.chop(4);
    name.replace(QRegularExpression("[^A-Za-z0-9._-]+"), "-");
    name = name.left(100);
    while (name.startsWith('.') || name.startsWith('-'))
        name.remove(0, 1);
    return (name.isEmpty() ? QStringLiteral("invoice") : name) + ".pdf";
}
} // namespace

Plan read(const QJsonObject& body, qint64 portfolioId, qint64 clientId) {
    Validation v(body);
    Plan plan;
    plan.html = body.value("html").toString();
    const QString delivery = v.oneOf("delivery", {"email", "download"});
    plan.email = delivery == "email";
    plan.recipientEmail = v.text("recipient_email");
    plan.recipientName = v.text("recipient_name");
    plan.fileName = safeFileName(v.text("filename"));
    if (body.contains("html") && !body.value("html").isString())
        v.reject("html", "The html must be the document's HTML text.");
    if (!delivery.isEmpty() && plan.html.trimmed().isEmpty() && !v.hasErrors())
        v.reject("html", "The html field is required to deliver the invoice.");
    if (!plan.recipientEmail.isEmpty() && !Validation::isEmail(plan.recipientEmail))
        v.reject("recipient_email", "The recipient_email must be an e-mail address.");
    if (plan.email && plan.recipientEmail.isEmpty()) {
        plan.recipientEmail = sql::scalar("SELECT email FROM clients WHERE id = ? AND portfolio_id = ?",
                                          {clientId, portfolioId})
                                  .toString()
                                  .trimmed();
        if (plan.recipientEmail.isEmpty())
            v.reject("recipient_email", "The client has no e-mail address to send the invoice to.");
    }
    v.check();
    return plan;
}

QByteArray print(const Plan& plan) {
    const auto printed = pdf_service::print(plan.html, plan.fileName.chopped(4));
    if (printed.pdf.isEmpty())
        throw HttpError{502, "The invoice's PDF could not be made: " + printed.message, {}};
    return printed.pdf;
}

QString howToPay(const QString& payLink) {
    if (ServerConfig::current().serviceLinkPublic) return "View and pay it online: " + payLink;
    return QStringLiteral("To pay, use the banking details on the invoice, or reply to this e-mail.");
}

void describe(QJsonObject& data, const outbox::Delivery& delivery, const QString& to) {
    data.insert("email", delivery.json(to));
    if (!ServerConfig::current().serviceLinkPublic) data.insert("link_note", ServerConfig::linksLeftOut());
}

outbox::Delivery mail(qint64 portfolioId, const Plan& plan, const QJsonObject& inv, const QString& business,
                      const QByteArray& pdf, const QString& payLink) {
    const QString number = inv.value("invoice_number").toString();
    const QString currency = inv.value("currency").toString();
    QString name = plan.recipientName;
    if (name.isEmpty()) name = inv.value("client_name").toString();
    return outbox::put(
        portfolioId, plan.recipientEmail, QStringLiteral("Invoice %1 from %2").arg(number, business),
        QStringLiteral("Dear %1,\n\nPlease find attached invoice %2 for %3, due on %4.\n\n%5\n\n%6\n")
            .arg(name, number, Money::fromJsonOrZero(inv.value("total_amount")).display(currency),
                 dates::writtenFromIso(inv.value("due_date").toString()), howToPay(payLink), business),
        {outbox::Attachment{plan.fileName, "application/pdf", pdf}});
}

} // namespace invoice_delivery
