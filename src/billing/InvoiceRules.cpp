#include "InvoiceRules.h"

#include "InvoiceState.h"
#include "core/Formats.h"
#include "service/Envelope.h"
#include "service/Reply.h"

#include <QJsonValue>
#include <QLocale>

namespace invoice_rules {

const QList<QPair<QString, QString>>& statuses() {
    static const QList<QPair<QString, QString>> list = {{"draft", "Draft"},
                                                        {"sent", "Sent"},
                                                        {"pending", "Pending"},
                                                        {"paid", "Paid"},
                                                        {"overdue", "Overdue"}};
    return list;
}

QString shownStatus(const QJsonObject& invoice, const QDate& today) {
    return invoice_state::shown(
        invoice.value("status").toString(), Money::fromJsonOrZero(invoice.value("total_amount")).cents(),
        Money::fromJsonOrZero(invoice.value("amount_paid")).cents(),
        QDate::fromString(invoice.value("due_date").toString().left(10), "yyyy-MM-dd"), today);
}

Money balanceDue(const QJsonObject& invoice) {
    return Money::fromCents(
        invoice_state::balanceDue(Money::fromJsonOrZero(invoice.value("total_amount")).cents(),
                                  Money::fromJsonOrZero(invoice.value("amount_paid")).cents()));
}

QString statusLabel(const QString& status) {
    if (status == "partially_paid") return "Part-paid";
    return status.isEmpty() ? status : status.left(1).toUpper() + status.mid(1);
}

QString statusTone(const QString& status) {
    const QString s = status.toLower();
    if (s == "paid") return "good";
    if (s == "pending" || s == "partially_paid") return "warn";
    if (s == "sent") return "info";
    if (s == "overdue") return "alarm";
    return "muted";
}

QDate dueAfterIssueChange(const QDate& issue, const QDate& due) {
    if (!issue.isValid()) return due;
    return !due.isValid() || due < issue ? issue.addDays(7) : due;
}

QString shownDate(const QString& raw) {
    const QString shown = formats::shortDate(raw);
    return shown.isEmpty() ? QStringLiteral("—") : shown;
}

QString clientLabel(const QJsonObject& c) {
    QString label = c.value("company").toString();
    if (label.isEmpty()) label = c.value("company_name").toString();
    if (label.isEmpty())
        label = (c.value("first_name").toString() + ' ' + c.value("last_name").toString()).trimmed();
    return label.isEmpty() ? "Unnamed client" : label;
}

QStringList billTo(const QJsonObject& c) {
    QStringList lines{clientLabel(c), c.value("email").toString()};
    if (!c.value("phone").toString().isEmpty()) lines << "Phone: " + c.value("phone").toString();
    QString number = c.value("customer_number").toString();
    for (const char* key : {"client_number", "number"})
        if (number.isEmpty()) number = c.value(key).toVariant().toString();
    if (number.isEmpty()) number = c.value("id").toVariant().toString();
    lines << "Client No: " + number;
    QStringList place;
    for (const char* f : {"city", "state", "zip_code"})
        if (!c.value(f).toString().isEmpty()) place << c.value(f).toString();
    for (const QString& l : {c.value("address").toString(), place.join(", "), c.value("country").toString()})
        if (!l.isEmpty()) lines << l;
    lines.removeAll(QString());
    return lines;
}

QJsonObject invoiceIn(const Reply& r) {
    const QJsonObject& reply = r.raw;
    const QJsonObject data = reply.value("data").toObject();
    if (data.value("invoice").isObject()) return data.value("invoice").toObject();
    const QJsonObject message = reply.value("message").toObject();
    if (message.value("invoice").isObject()) return message.value("invoice").toObject();
    return reply.value("invoice").toObject();
}

QString failureText(const Reply& r, const QString& fallback) {
    return r ? QString() : r.errorOr(fallback);
}

QString textMessage(const Reply& reply, const QString& fallback) {
    const QString text = reply.raw.value("message").toString();
    return text.isEmpty() ? fallback : text;
}

bool deleteConfirmed(const QString& typed) {
    return typed.trimmed().toLower() == "delete";
}

QString pdfFileName(const QJsonObject& invoice) {
    const QString number = invoice.value("invoice_number").toString();
    return number.isEmpty() ? QStringLiteral("invoice-%1-custom.pdf").arg(invoice.value("id").toInteger())
                            : number + "-custom.pdf";
}

QString showingText(int page, int perPage, qint64 total) {
    const qint64 first = total == 0 ? 0 : qint64(page - 1) * perPage + 1;
    const qint64 last = std::min<qint64>(total, qint64(page) * perPage);
    return QStringLiteral("Showing %1-%2 of %3 invoice%4")
        .arg(first)
        .arg(last)
        .arg(total)
        .arg(total == 1 ? "" : "s");
}

} // namespace invoice_rules
