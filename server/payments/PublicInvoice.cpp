#include "PublicInvoice.h"

#include "GatewayRecords.h"
#include "billing/InvoiceRecords.h"
#include "storage/Database.h"

namespace public_invoice {

QJsonObject details(const QString& payToken) {
    const auto target = invoice_records::invoiceForPayToken(payToken);
    if (!target) return {};
    const QJsonObject inv = invoice_records::invoice(target->portfolioId, target->invoiceId);
    const auto p = sql::one(
        "SELECT id, name, trading_name, logo_url, registration_number, tax_number, email, phone_number, "
        "address_street, address_city, address_province, address_postal_code, address_country, description, "
        "website_url, currency FROM portfolios WHERE id = ?",
        {target->portfolioId});
    const auto client = sql::one("SELECT first_name, last_name, company, email FROM clients WHERE id = ?",
                                 {inv.value("client_id").toInteger()});
    QJsonObject invoice{{"id", inv.value("id")},
                        {"invoice_number", inv.value("invoice_number")},
                        {"status", inv.value("status")},
                        {"issue_date", inv.value("issue_date")},
                        {"due_date", inv.value("due_date")},
                        {"currency", inv.value("currency")},
                        {"subtotal", inv.value("subtotal")},
                        {"tax_rate", inv.value("tax_rate")},
                        {"tax_amount", inv.value("tax_amount")},
                        {"discount_amount", inv.value("discount_amount")},
                        {"total_amount", inv.value("total_amount")},
                        {"amount_paid", inv.value("amount_paid")},
                        {"balance_due", inv.value("balance_due")},
                        {"paid_at", inv.value("paid_at")}};
    if (client) {
        invoice.insert("company", client->value("company"));
        invoice.insert("first_name", client->value("first_name"));
        invoice.insert("last_name", client->value("last_name"));
        invoice.insert("email", client->value("email"));
    }
    QJsonArray items;
    for (const QJsonValue& v : inv.value("items").toArray()) {
        const QJsonObject i = v.toObject();
        items.append(QJsonObject{{"description", i.value("description")},
                                 {"quantity", i.value("quantity")},
                                 {"unit_price", i.value("unit_price")},
                                 {"total_price", i.value("total_price")}});
    }
    return QJsonObject{{"portfolio", p.value_or(QJsonObject{})},
                       {"invoice", invoice},
                       {"items", items},
                       {"gateways", gateway_records::publicList(target->portfolioId)}};
}

} // namespace public_invoice
