#include "StatementOfAccount.h"

#include "Money.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>
#include <algorithm>

namespace statement_of_account {
namespace {

struct Entry {
    QString date, type, reference, description;
    qint64 cents = 0; // what it adds to the balance: an invoice more, a payment less
    int order = 0;    // on one day: invoices first, then what settles them
    qint64 id = 0;
};

QList<Entry> entries(qint64 pid, qint64 cid, const QString& to) {
    QList<Entry> out;
    for (const QJsonValue& v :
         sql::all("SELECT id, invoice_number, issue_date, total_cents FROM invoices WHERE "
                  "portfolio_id = ? AND client_id = ? AND status <> 'draft' AND issue_date <= ?",
                  {pid, cid, to})) {
        const QJsonObject r = v.toObject();
        out.append({r.value("issue_date").toString(), "invoice", r.value("invoice_number").toString(),
                    "Invoice " + r.value("invoice_number").toString(), r.value("total_cents").toInteger(), 0,
                    r.value("id").toInteger()});
    }
    // Money received; credit applied from the client's balance changes nothing here.
    for (const QJsonValue& v :
         sql::all("SELECT p.id, p.transaction_ref, p.payment_date, p.amount_cents, i.invoice_number FROM "
                  "invoice_payments p JOIN invoices i ON i.id = p.invoice_id WHERE p.portfolio_id = ? AND "
                  "p.client_id = ? AND p.status = 'COMPLETE' AND p.payment_method <> 'credit' AND "
                  "p.payment_date <= ?",
                  {pid, cid, to})) {
        const QJsonObject r = v.toObject();
        out.append({r.value("payment_date").toString(), "payment", r.value("transaction_ref").toString(),
                    "Payment for invoice " + r.value("invoice_number").toString(),
                    -r.value("amount_cents").toInteger(), 1, r.value("id").toInteger()});
    }
    for (const QJsonValue& v :
         sql::all("SELECT n.id, n.credit_note_number, n.issue_date, n.total_cents, i.invoice_number FROM "
                  "credit_notes "
                  "n JOIN invoices i ON i.id = n.invoice_id WHERE n.portfolio_id = ? AND n.client_id = ? AND "
                  "n.issue_date <= ?",
                  {pid, cid, to})) {
        const QJsonObject r = v.toObject();
        out.append({r.value("issue_date").toString(), "credit_note", r.value("credit_note_number").toString(),
                    "Credit note on invoice " + r.value("invoice_number").toString(),
                    -r.value("total_cents").toInteger(), 2, r.value("id").toInteger()});
    }
    // Credit given or taken back by hand (credit from a credit note came in with it).
    for (const QJsonValue& v :
         sql::all("SELECT id, type, amount_cents, notes, created_at FROM client_credit_entries "
                  "WHERE client_id = ? AND type IN ('add', 'remove') AND "
                  "SUBSTR(created_at, 1, 10) <= ?",
                  {cid, to})) {
        const QJsonObject r = v.toObject();
        const bool add = r.value("type").toString() == "add";
        const QString notes = r.value("notes").toString().trimmed();
        out.append({r.value("created_at").toString().left(10),
                    "credit",
                    {},
                    (add ? QStringLiteral("Credit") : QStringLiteral("Credit taken back")) +
                        (notes.isEmpty() ? QString() : ": " + notes),
                    add ? -r.value("amount_cents").toInteger() : r.value("amount_cents").toInteger(),
                    3,
                    r.value("id").toInteger()});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.date, a.order, a.id) < std::tie(b.date, b.order, b.id);
    });
    return out;
}

QString text(qint64 cents) {
    return Money::fromCents(cents).plain();
}

// What each invoice still owed at the end of `to`, by the age of the invoice: current (under
// 30 days), 30, 60 and 90 days and more.
QJsonObject aging(qint64 pid, qint64 cid, const QString& to) {
    qint64 buckets[4] = {0, 0, 0, 0};
    const QDate end = QDate::fromString(to, Qt::ISODate);
    for (const QJsonValue& v :
         sql::all("SELECT i.issue_date, i.total_cents - COALESCE((SELECT SUM(p.amount_cents) FROM "
                  "invoice_payments p "
                  "WHERE p.invoice_id = i.id AND p.status = 'COMPLETE' AND p.payment_date <= ?), 0) - "
                  "COALESCE((SELECT SUM(n.allocated_cents) FROM credit_notes n WHERE n.invoice_id = i.id AND "
                  "n.issue_date <= ?), 0) AS owed FROM invoices i WHERE i.portfolio_id = ? AND i.client_id = "
                  "? AND "
                  "i.status <> 'draft' AND i.issue_date <= ?",
                  {to, to, pid, cid, to})) {
        const QJsonObject r = v.toObject();
        const qint64 owed = r.value("owed").toInteger();
        if (owed <= 0) continue;
        const qint64 days = QDate::fromString(r.value("issue_date").toString(), Qt::ISODate).daysTo(end);
        buckets[std::clamp<qint64>(days / 30, 0, 3)] += owed;
    }
    // Credit held at the end of the period: given by hand or by credit notes, less what was applied.
    const qint64 held =
        sql::scalar(
            "SELECT COALESCE(SUM(CASE WHEN type = 'add' THEN amount_cents WHEN type IN ('remove', 'apply') "
            "THEN -amount_cents ELSE 0 END), 0) FROM client_credit_entries WHERE client_id = ? AND "
            "SUBSTR(created_at, 1, 10) <= ?",
            {cid, to})
            .toLongLong() +
        sql::scalar(
            "SELECT COALESCE(SUM(total_cents - allocated_cents), 0) FROM credit_notes WHERE client_id = ? "
            "AND issue_date <= ?",
            {cid, to})
            .toLongLong();
    return QJsonObject{{"current", text(buckets[0])},
                       {"days_30", text(buckets[1])},
                       {"days_60", text(buckets[2])},
                       {"days_90_plus", text(buckets[3])},
                       {"credit_held", text(held)}};
}

} // namespace

QJsonObject compute(qint64 pid, qint64 cid, const QString& from, const QString& to) {
    const auto client = sql::one("SELECT * FROM clients WHERE id = ? AND portfolio_id = ?", {cid, pid});
    if (!client) throw HttpError{404, "Client not found", {}};
    qint64 balance = 0;
    QJsonArray rows;
    const QList<Entry> all = entries(pid, cid, to);
    for (const Entry& e : all)
        if (e.date < from) balance += e.cents;
    const qint64 opening = balance;
    for (const Entry& e : all) {
        if (e.date < from) continue;
        balance += e.cents;
        rows.append(QJsonObject{{"date", e.date},
                                {"type", e.type},
                                {"reference", e.reference},
                                {"description", e.description},
                                {"debit", e.cents > 0 ? text(e.cents) : QString()},
                                {"credit", e.cents < 0 ? text(-e.cents) : QString()},
                                {"balance", text(balance)}});
    }
    const QString currency =
        sql::scalar("SELECT currency FROM portfolios WHERE id = ?", {pid}).toString().trimmed();
    return QJsonObject{{"client_id", cid},
                       {"from", from},
                       {"to", to},
                       {"currency", currency.isEmpty() ? QStringLiteral("ZAR") : currency},
                       {"opening_balance", text(opening)},
                       {"entries", rows},
                       {"closing_balance", text(balance)},
                       {"aging", aging(pid, cid, to)}};
}

} // namespace statement_of_account
