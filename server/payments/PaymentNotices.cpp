#include "PaymentNotices.h"

#include "core/Clock.h"
#include "notifications/Notify.h"
#include "storage/Database.h"

#include <QJsonObject>

namespace payment_notices {

void add(qint64 portfolioId, qint64 invoiceId, const QString& kind, Money amount, const QString& message) {
    const qint64 id = sql::insert(
        "INSERT INTO payment_notices (portfolio_id, invoice_id, kind, amount_cents, message, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {portfolioId, invoiceId, kind, amount.cents(), message, clock_text::now()});
    if (kind != "refunded")
        notifications::raise({portfolioId, "payment_received",
                              kind == "credit_kept" ? "Payment kept as credit" : "Online payment received",
                              message, "payment_notice", id, QStringLiteral("/invoice/%1").arg(invoiceId),
                              "invoicecontroller.index"});
}

QJsonArray list(qint64 portfolioId, qint64 invoiceId, int limit) {
    QJsonArray out;
    for (const QJsonValue& v : sql::all(
             "SELECT n.id, n.invoice_id, i.invoice_number, n.kind, n.amount_cents, n.message, n.created_at "
             "FROM payment_notices n LEFT JOIN invoices i ON i.id = n.invoice_id "
             "WHERE n.portfolio_id = ? AND (? = 0 OR n.invoice_id = ?) ORDER BY n.id DESC LIMIT ?",
             {portfolioId, invoiceId, invoiceId, limit})) {
        const QJsonObject r = v.toObject();
        out.append(QJsonObject{{"id", r.value("id")},
                               {"invoice_id", r.value("invoice_id")},
                               {"invoice_number", r.value("invoice_number")},
                               {"kind", r.value("kind")},
                               {"amount", Money::fromCents(r.value("amount_cents").toInteger()).plain()},
                               {"message", r.value("message")},
                               {"created_at", r.value("created_at")}});
    }
    return out;
}

} // namespace payment_notices
