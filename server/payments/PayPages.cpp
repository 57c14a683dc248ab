#include "PayPages.h"

#include "Dates.h"

#include "PaymentSessions.h"
#include "billing/InvoiceRecords.h"
#include "http/PublicPage.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

namespace pay_pages {
namespace {

using public_page::escape;

QString money(const QJsonValue& amount, const QString& currency) {
    return escape(Money::fromJsonOrZero(amount).display(currency));
}

// "2 January 2027", as the invoice document writes it; "Pending" without a date.
QString shownDate(const QJsonValue& day) {
    const QString written = dates::writtenFromIso(day.toString().left(10));
    return written.isEmpty() ? QStringLiteral("Pending") : written;
}

// "Paid" for the statuses that mean it, else the status with its first letter upper-cased.
QString shownStatus(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (s == "paid" || s == "complete" || s == "settled") return "Paid";
    if (s.isEmpty()) return "Pending";
    return s.left(1).toUpper() + s.mid(1).replace('_', ' ');
}

// The portfolio's stored logo, always from this service's own public files, so the page's strict
// policy lets it show: a stored path, or an address of this service's public files (the path kept).
// A picture elsewhere is not drawn (the policy would block it, and the service fetches nothing).
QString ownLogo(const QString& stored) {
    const QString logo = stored.trimmed();
    if (logo.isEmpty()) return {};
    if (!logo.startsWith("http://") && !logo.startsWith("https://"))
        return "/v1/public" + (logo.startsWith('/') ? logo : '/' + logo);
    const QString path = QUrl(logo).path();
    static const QRegularExpression ownFile("^/v1/public/[A-Za-z0-9_-]+/[A-Za-z0-9_.-]+$");
    return ownFile.match(path).hasMatch() ? path : QString();
}

// What the gateway's return says of the checkout, read from the page's query: "complete",
// "cancelled" or nothing.
QString checkoutResult(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (QStringList{"complete", "completed", "success", "successful", "paid"}.contains(s)) return "complete";
    if (QStringList{"cancel", "cancelled", "canceled", "failed"}.contains(s)) return "cancelled";
    return {};
}

QString origin(const QString& url) {
    const QUrl u(url);
    return u.scheme() + "://" + u.authority();
}

// The form that takes the payer to the gateway: hidden fields in the order they are signed.
QString gatewayForm(const QString& action, const payfast::Fields& fields, const QString& buttonText) {
    QString html = "<form method=\"post\" action=\"" + escape(action) + "\" id=\"gatewayForm\">";
    for (const auto& [name, value] : fields)
        html += "<input type=\"hidden\" name=\"" + escape(name) + "\" value=\"" + escape(value) + "\">";
    return html + "<div class=\"actions\"><button type=\"submit\" class=\"primary\" id=\"payNow\">" +
           escape(buttonText) + "</button></div></form>";
}

QString notes(const QList<QPair<QString, QString>>& items) {
    QString html = "<table><tbody>";
    for (const auto& [title, text] : items)
        html += "<tr><th>" + escape(title) + "</th><td>" + escape(text) + "</td></tr>";
    return html + "</tbody></table>";
}

} // namespace

Reply invoicePage(const QJsonObject& details, const QString& payToken, const QString& refusal,
                  const QString& checkoutStatus) {
    const QJsonObject p = details.value("portfolio").toObject(), inv = details.value("invoice").toObject();
    const QString currency = inv.value("currency").toString(p.value("currency").toString("ZAR"));
    const QString business = p.value("trading_name").toString().isEmpty()
                                 ? p.value("name").toString()
                                 : p.value("trading_name").toString();
    const QString number = inv.value("invoice_number").toString("Pending");
    QString html;
    if (const QString logo = ownLogo(p.value("logo_url").toString()); !logo.isEmpty())
        html +=
            "<img class=\"logo\" id=\"logo\" src=\"" + escape(logo) + "\" alt=\"" + escape(business) + "\">";
    html += "<h1>Invoice " + escape(number) + "</h1><p class=\"muted\">" + escape(business) + "</p>";
    QStringList contact;
    if (const QString reg = p.value("registration_number").toString(); !reg.isEmpty())
        contact << "Reg: " + reg;
    if (const QString tax = p.value("tax_number").toString(); !tax.isEmpty()) contact << "Tax: " + tax;
    for (const char* key : {"email", "phone_number"})
        if (const QString v = p.value(key).toString(); !v.isEmpty()) contact << v;
    for (QString& line : contact)
        line = escape(line);
    if (!contact.isEmpty()) html += "<p class=\"muted\">" + contact.join("<br>") + "</p>";
    QString billTo = inv.value("company").toString().trimmed();
    if (billTo.isEmpty())
        billTo = (inv.value("first_name").toString() + ' ' + inv.value("last_name").toString()).trimmed();
    if (billTo.isEmpty()) billTo = "Invoice recipient";
    if (const QString email = inv.value("email").toString(); !email.isEmpty()) billTo += ", " + email;
    QStringList from{business};
    const auto joined = [&](const char* a, const char* b) {
        QStringList parts;
        for (const char* key : {a, b})
            if (const QString v = p.value(key).toString().trimmed(); !v.isEmpty()) parts << v;
        return parts.join(", ");
    };
    for (const QString& line :
         {p.value("address_street").toString().trimmed(), joined("address_city", "address_province"),
          joined("address_postal_code", "address_country")})
        if (!line.isEmpty()) from << line;
    html += notes({{"Bill To", billTo},
                   {"From", from.join(", ")},
                   {"Invoice Date", shownDate(inv.value("issue_date"))},
                   {"Due Date", shownDate(inv.value("due_date"))},
                   {"Status", shownStatus(inv.value("status").toString())},
                   {"Currency", currency}});

    html += "<div class=\"scroll\"><table id=\"items\"><thead><tr><th>Description</th><th "
            "class=\"amount\">Qty</th><th "
            "class=\"amount\">Price</th>"
            "<th class=\"amount\">Amount</th></tr></thead><tbody>";
    for (const QJsonValue& v : details.value("items").toArray()) {
        const QJsonObject i = v.toObject();
        html += "<tr><td>" + escape(i.value("description").toString()) + "</td><td class=\"amount\">" +
                escape(i.value("quantity").toString()) + "</td><td class=\"amount\">" +
                money(i.value("unit_price"), currency) + "</td><td class=\"amount\">" +
                money(i.value("total_price"), currency) + "</td></tr>";
    }
    html += "</tbody><tfoot><tr><td colspan=\"3\">Total</td><td class=\"amount\">" +
            money(inv.value("total_amount"), currency) +
            "</td></tr><tr><td colspan=\"3\">Amount due</td><td class=\"amount\" id=\"amountDue\">" +
            money(inv.value("balance_due"), currency) + "</td></tr></tfoot></table></div>";
    QStringList noteLines;
    for (const QString& line : p.value("description").toString().split('\n'))
        if (!line.trimmed().isEmpty()) noteLines << escape(line.trimmed());
    if (!noteLines.isEmpty()) html += "<h2>Notes</h2><p id=\"notes\">" + noteLines.join("<br>") + "</p>";
    if (const QString site = p.value("website_url").toString().trimmed();
        site.startsWith("http://") || site.startsWith("https://"))
        html += "<p>Website: <a id=\"website\" href=\"" + escape(site) + "\" rel=\"noopener noreferrer\">" +
                escape(site) + "</a></p>";

    if (!refusal.isEmpty())
        html += "<div class=\"notice error\" id=\"refusal\">" + escape(refusal) + "</div>";
    const bool paid = inv.value("status").toString() == "paid" ||
                      Money::fromJsonOrZero(inv.value("balance_due")).cents() <= 0;
    QList<QJsonObject> active;
    for (const QJsonValue& g : details.value("gateways").toArray())
        if (g.toObject().value("is_active").toBool()) active << g.toObject();
    if (const QString result = checkoutResult(checkoutStatus); result == "complete") {
        html +=
            "<div class=\"notice ok\" id=\"checkoutComplete\"><h2>Payment completed</h2><p><strong>Payment "
            "received</strong></p><p>" +
            escape(QStringLiteral("The payment for invoice %1 has been completed successfully. You may "
                                  "close this page once you have finished reviewing the details.")
                       .arg(number)) +
            "</p></div>";
    } else if (result == "cancelled") {
        html +=
            "<div class=\"notice info\" id=\"checkoutCancelled\"><h2>Payment "
            "cancelled</h2><p><strong>Checkout "
            "was not completed</strong></p><p>" +
            escape(QStringLiteral("The payment process for invoice %1 was cancelled before completion. You "
                                  "can review the invoice below and start the payment again when ready.")
                       .arg(number)) +
            "</p><div class=\"actions\"><a class=\"button primary\" href=\"" +
            escape(invoice_records::payLink(payToken)) + "\">Start the payment again</a></div></div>";
    } else if (paid) {
        html +=
            "<div class=\"notice ok\">This invoice is already paid. No payment methods are available.</div>";
    } else if (active.isEmpty()) {
        html += "<div class=\"notice info\">No payment methods are available for this portfolio.</div>";
    } else if (currency != "ZAR") {
        html += "<div class=\"notice info\" id=\"currencyRefusal\">" +
                escape(QStringLiteral("Online payment takes rand (ZAR) only: this invoice is in %1. Ask the "
                                      "business for another way to pay.")
                           .arg(currency)) +
                "</div>";
    } else {
        // Opening the page changes nothing: only this form's POST prepares a payment.
        html +=
            "<form method=\"post\" action=\"/v1/public/invoice/" +
            escape(QString::fromLatin1(QUrl::toPercentEncoding(payToken))) +
            "/pay\" id=\"payForm\"><h2>Payment authorization</h2><p>Select a payment gateway and continue "
            "with the exact invoiced amount below.</p>";
        int defaultIndex = 0;
        for (int i = 0; i < active.size(); ++i)
            if (active[i].value("is_default").toBool()) defaultIndex = i;
        for (int i = 0; i < active.size(); ++i) {
            const QJsonObject& g = active[i];
            html += "<p><label><input type=\"radio\" name=\"gateway_id\" value=\"" +
                    QString::number(g.value("id").toInteger()) + "\"" +
                    (i == defaultIndex ? " checked" : "") + "> " +
                    escape(g.value("gateway_name").toString()) + " (" +
                    escape(g.value("gateway_type").toString()) + ")" +
                    (g.value("is_default").toBool() ? " <span class=\"badge\">Default</span>" : "") +
                    "</label></p>";
        }
        html += "<p>Amount to pay: <span class=\"total\">" + money(inv.value("balance_due"), currency) +
                "</span></p><p class=\"muted\">You will be redirected to the provider to complete payment "
                "securely.</p><div class=\"actions\"><button type=\"submit\" class=\"primary\" "
                "id=\"payNow\">Pay now</button></div></form>";
    }
    return public_page::reply(200, "Invoice Payment Request - " + business, html);
}

Reply checkoutPage(const QString& paymentId) {
    const auto form = payment_sessions::form(paymentId);
    if (!form) return notFoundPage();
    const QJsonObject inv = invoice_records::row(form->portfolioId, form->invoiceId);
    const QString number = inv.value("invoice_number").toString();
    QString html =
        "<h1>Proceed to payment gateway</h1><p>Invoice " + escape(number) + " will be submitted to " +
        escape(form->gatewayName) + " for <span class=\"total\">" +
        escape(form->amount.display(inv.value("currency").toString())) +
        "</span>.</p><p class=\"muted\">You will be taken to PayFast to complete this payment securely.</p>";
    html += gatewayForm(form->action, form->fields, "Proceed to PayFast");
    return public_page::reply(200, "Proceed to payment gateway", html, {origin(form->action)});
}

Reply completePage(const QString& payToken) {
    QString html = "<h1>Payment complete</h1><p>Your payment was processed successfully. The issuing "
                   "business can now reconcile "
                   "this invoice against the completed transaction.</p>";
    html += notes({{"Secure checkout", "The payment was handled by the hosted gateway flow."},
                   {"Invoice updated", "The payer can safely close this tab once they are done."},
                   {"Next step", "Return home or leave the window. No further action is required here."}});
    html += "<p class=\"muted\">Thank you. If the business shares a formal receipt or confirmation email "
            "separately, it should "
            "arrive through their normal billing workflow.</p>";
    if (!payToken.isEmpty())
        html += "<div class=\"actions\"><a class=\"button secondary\" href=\"" +
                escape(invoice_records::payLink(payToken)) + "\">View invoice</a></div>";
    return public_page::reply(200, "Payment complete", html);
}

Reply cancelledPage(const QString& payToken) {
    QString html = "<h1>Payment cancelled</h1><p>The checkout session was cancelled before payment "
                   "completed. No charges were "
                   "made to the payer account.</p>";
    html +=
        notes({{"No payment captured", "The invoice remains unpaid until a new checkout attempt succeeds."},
               {"You can retry", "Go back to the invoice page to select a gateway and restart the flow."},
               {"Exit safely", "You can return home if you do not want to continue right now."}});
    html += "<p class=\"muted\">If the payer cancelled by mistake, restart from the invoice payment link and "
            "choose a gateway again. "
            "The invoice amount has not changed.</p>";
    if (!payToken.isEmpty())
        html += "<div class=\"actions\"><a class=\"button primary\" href=\"" +
                escape(invoice_records::payLink(payToken)) + "\">Try again</a></div>";
    return public_page::reply(200, "Payment cancelled", html);
}

Reply notFoundPage() {
    return public_page::reply(
        404, "Payment link not found",
        "<h1>Payment link not found</h1><p>This payment link is not valid or has already been used. "
        "Ask the business for a new link.</p>");
}

} // namespace pay_pages
