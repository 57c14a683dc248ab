#include "RenderParts.h"

#include "DocumentText.h"

#include <QRegularExpression>

namespace render_parts {

QString Context::money(Money amount) const {
    return document_text::formatDocumentMoney(amount, currency);
}

QString token(const Context& c, const QString& rawName, bool textOnly) {
    const InvoiceDocumentData& d = *c.data;
    const QString name = rawName.toLower();
    if (name == "invoice_number") return d.invoiceNumber;
    if (name == "issue_date") return d.issueDate;
    if (name == "due_date") return d.dueDate;
    if (name == "subtotal") return c.money(d.subtotal);
    if (name == "tax_amount") return c.money(d.taxAmount);
    if (name == "total_amount") return c.money(d.totalAmount);
    if (name == "discount") return c.money(Money::fromCents(-d.discountAmount.cents()));
    if (name == "balance_due") return c.money(d.amountDue());
    if (name == "amount_paid") return c.money(d.amountPaid);
    if (name == "status") return "Pending";
    if (name == "client_name") return d.customer.name;
    if (name == "client_email") return d.customer.lines.value(0);
    if (!textOnly) return {};
    if (name == "footer_left") return d.footerLeft;
    if (name == "footer_right") return d.footerRight;
    if (name == "issuer_name") return d.issuer.name;
    if (name == "customer_name") return d.customer.name;
    if (name == "brand_mark") return d.brandMark;
    static const QRegularExpression line("^(issuer|customer)_line_([1-4])$");
    const auto m = line.match(name);
    if (m.hasMatch()) {
        const DocumentParty& p = m.captured(1) == "issuer" ? d.issuer : d.customer;
        return p.lines.value(m.captured(2).toInt() - 1);
    }
    return {};
}

QString replaceTokens(const Context& c, const QString& text) {
    static const QRegularExpression braces("\\{\\{\\s*([A-Za-z0-9_]+)\\s*\\}\\}");
    QString out;
    qsizetype last = 0;
    for (auto it = braces.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last) + token(c, m.captured(1), true);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

QString entryKey(const QJsonValue& entry) {
    return entry.isObject() ? entry.toObject().value("key").toString() : entry.toString();
}

QString entryLabel(const QJsonValue& entry) {
    if (entry.isObject()) {
        const QString label = entry.toObject().value("label").toString();
        if (!label.isEmpty()) return label;
    }
    return QString(entryKey(entry)).replace('_', ' ');
}

QString num(double value) {
    QString s = QString::number(value, 'f', 4);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.')) s.chop(1);
    return s == "-0" ? "0" : s;
}

} // namespace render_parts
