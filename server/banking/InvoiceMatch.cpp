#include "InvoiceMatch.h"

#include "ImportedTransactionRecords.h"
#include "billing/InvoiceReceipts.h"
#include "billing/InvoiceRecords.h"
#include "http/HttpError.h"
#include "storage/Database.h"

namespace invoice_match {
namespace {

struct Open {
    qint64 id;
    QString number, client;
    qint64 dueCents;
};

// The portfolio's open invoices owing exactly this amount.
QList<Open> owing(qint64 portfolioId, qint64 cents) {
    QList<Open> out;
    for (const QJsonValue& v :
         sql::all("SELECT i.id, i.invoice_number, c.company, c.first_name, c.last_name FROM invoices i JOIN "
                  "clients c ON "
                  "c.id = i.client_id WHERE i.portfolio_id = ? AND i.status IN ('sent', 'pending') AND "
                  "i.total_cents - i.paid_cents = ?",
                  {portfolioId, cents})) {
        const QJsonObject r = v.toObject();
        const QString company = r.value("company").toString().trimmed();
        out << Open{r.value("id").toInteger(), r.value("invoice_number").toString(),
                    company.isEmpty()
                        ? (r.value("first_name").toString() + ' ' + r.value("last_name").toString()).trimmed()
                        : company,
                    cents};
    }
    return out;
}

bool names(const QString& description, const Open& invoice) {
    const QString d = description.simplified().toLower();
    return (!invoice.number.isEmpty() && d.contains(invoice.number.toLower())) ||
           (invoice.client.size() >= 3 && d.contains(invoice.client.simplified().toLower()));
}

std::optional<Open> matchOf(qint64 portfolioId, const QJsonObject& line) {
    const qint64 cents = line.value("amount_cents").toInteger();
    if (cents <= 0 || line.value("status").toString() != "pending") return std::nullopt;
    std::optional<Open> found;
    for (const Open& o : owing(portfolioId, cents))
        if (names(line.value("description").toString(), o)) {
            if (found) return std::nullopt; // two candidates: none is offered
            found = o;
        }
    return found;
}

} // namespace

QJsonArray annotate(qint64 portfolioId, const QJsonArray& lines) {
    QJsonArray out;
    for (const QJsonValue& v : lines) {
        QJsonObject line = v.toObject();
        QJsonObject stored = line;
        stored.insert("amount_cents",
                      Money::parse(line.value("amount").toString()).value_or(Money()).cents());
        if (const auto m = matchOf(portfolioId, stored))
            line.insert("invoice_match", QJsonObject{{"invoice_id", m->id},
                                                     {"invoice_number", m->number},
                                                     {"client_name", m->client},
                                                     {"balance_due", Money::fromCents(m->dueCents).plain()},
                                                     {"label", "Payment of " + m->number}});
        out << line;
    }
    return out;
}

QJsonObject pay(qint64 portfolioId, qint64 userId, qint64 lineId, qint64 invoiceId, qint64 bankAccountId) {
    sql::Transaction tx;
    const QJsonObject line = imported_transaction_records::find(portfolioId, lineId);
    const QJsonObject invoice = invoice_records::lock(portfolioId, invoiceId);
    const auto m = matchOf(portfolioId, line);
    if (!m || m->id != invoiceId)
        throw validationError({{"invoice_id", QJsonArray{"The bank line does not pay this invoice."}}});
    invoice_receipts::Receipt receipt;
    receipt.amount = Money::fromCents(line.value("amount_cents").toInteger());
    receipt.date = line.value("transaction_date").toString();
    receipt.method = "eft";
    receipt.notes = "Bank: " + line.value("description").toString();
    const QString message = invoice_receipts::receive(invoice, receipt, userId);
    imported_transaction_records::allocate(portfolioId, {lineId}, bankAccountId, "Payment of " + m->number);
    tx.commit();
    return {{"invoice", invoice_records::invoice(portfolioId, invoiceId)},
            {"transaction",
             imported_transaction_records::toJson(imported_transaction_records::find(portfolioId, lineId))},
            {"message", message}};
}

} // namespace invoice_match
