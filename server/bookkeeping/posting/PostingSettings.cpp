#include "PostingSettings.h"

#include "Posting.h"
#include "PostingAccounts.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <Money.h>
#include <QJsonArray>
#include <functional>

namespace posting_settings {
namespace {

struct Document {
    QString kind; // "invoice", "payment", "credit_note", "client_credit", "payroll_run"
    qint64 id = 0;
    QString date;
    QString reference;
    QString currency; // of an invoice or payment; empty for the others
};

// The documents of the portfolio that post, oldest first within each kind.
QList<Document> documents(qint64 pid) {
    QList<Document> out;
    const auto add = [&](const QString& kind, const QString& statement) {
        for (const QJsonValue& v : sql::all(statement, {pid})) {
            const QJsonObject r = v.toObject();
            out.append({kind, r.value("id").toInteger(), r.value("day").toString(), r.value("ref").toString(),
                        r.value("currency").toString()});
        }
    };
    add("invoice",
        "SELECT id, COALESCE(issue_date, created_at) AS day, invoice_number AS ref, currency FROM invoices "
        "WHERE portfolio_id = ? AND status <> 'draft' ORDER BY issue_date, id");
    add("payment",
        "SELECT id, payment_date AS day, transaction_ref AS ref, currency FROM invoice_payments WHERE "
        "portfolio_id = ? AND status IN ('COMPLETE', 'REFUNDED') ORDER BY payment_date, id");
    add("credit_note", "SELECT id, issue_date AS day, credit_note_number AS ref, currency FROM credit_notes "
                       "WHERE portfolio_id = ? ORDER BY issue_date, id");
    add("client_credit", "SELECT e.id, e.created_at AS day, e.type AS ref FROM client_credit_entries e JOIN "
                         "clients c ON c.id = e.client_id WHERE c.portfolio_id = ? AND e.type IN ('add', "
                         "'remove') ORDER BY e.id");
    add("payroll_run",
        "SELECT id, payment_date AS day, run_number AS ref FROM payroll_runs WHERE portfolio_id "
        "= ? AND status IN ('approved', 'complete', 'paid') ORDER BY payment_date, id");
    return out;
}

void post(qint64 pid, const Document& d) {
    if (d.kind == "invoice") posting::invoice(pid, d.id);
    if (d.kind == "payment") posting::payment(pid, d.id);
    if (d.kind == "credit_note") {
        const auto n = sql::one("SELECT * FROM credit_notes WHERE id = ?", {d.id});
        const qint64 total = n->value("total_cents").toInteger();
        posting::creditNote(pid, {d.id, d.reference, d.date, n->value("subtotal_cents").toInteger(),
                                  n->value("tax_cents").toInteger(),
                                  total - n->value("allocated_cents").toInteger(), false});
    }
    // A credit line no one recorded came in through the payment gateway.
    if (d.kind == "client_credit")
        posting::clientCredit(
            d.id, sql::scalar("SELECT created_by IS NULL FROM client_credit_entries WHERE id = ?", {d.id})
                      .toBool());
    if (d.kind == "payroll_run") posting::payrollRun(pid, d.id);
}

qint64 entryCount(qint64 pid) {
    return sql::scalar("SELECT COUNT(*) FROM journal_entries WHERE portfolio_id = ? AND posting_kind <> ''",
                       {pid})
        .toLongLong();
}

qint64 postedCents(qint64 pid) {
    return sql::scalar("SELECT COALESCE(SUM(total_cents), 0) FROM journal_entries WHERE portfolio_id = ? AND "
                       "posting_kind <> ''",
                       {pid})
        .toLongLong();
}

// Posts every document of the portfolio and tells what that did: per kind the documents posted
// and the debits their entries carry, and the documents left out for a locked period.
QJsonObject postHistory(qint64 pid) {
    posting_accounts::ensureAll(pid);
    QJsonObject kinds;
    QJsonArray skipped;
    const qint64 entriesBefore = entryCount(pid);
    const QString currency = sql::scalar("SELECT currency FROM portfolios WHERE id = ?", {pid}).toString();
    for (const Document& d : documents(pid)) {
        if (!d.currency.isEmpty() && d.currency != currency) {
            skipped.append(
                QJsonObject{{"kind", d.kind},
                            {"id", d.id},
                            {"date", d.date.left(10)},
                            {"reference", d.reference},
                            {"reason", QStringLiteral("In %1: the ledger keeps %2, so enter it by hand at "
                                                      "the rate the money came in at.")
                                           .arg(d.currency, currency)}});
            continue;
        }
        const qint64 before = postedCents(pid);
        const int writesBefore = posting::writes();
        try {
            post(pid, d);
        } catch (const HttpError& e) {
            if (e.status != 422) throw;
            skipped.append(QJsonObject{{"kind", d.kind},
                                       {"id", d.id},
                                       {"date", d.date.left(10)},
                                       {"reference", d.reference},
                                       {"reason", e.message}});
            continue;
        }
        if (posting::writes() == writesBefore) continue; // posted before, and unchanged since
        const qint64 after = postedCents(pid);
        QJsonObject k = kinds.value(d.kind).toObject();
        k.insert("count", k.value("count").toInteger() + 1);
        k.insert("amount_cents", k.value("amount_cents").toInteger() + (after - before));
        kinds.insert(d.kind, k);
    }
    QJsonArray rows;
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        const QJsonObject k = it.value().toObject();
        rows.append(QJsonObject{{"kind", it.key()},
                                {"count", k.value("count")},
                                {"amount", Money::fromCents(k.value("amount_cents").toInteger()).toJson()}});
    }
    return QJsonObject{
        {"documents", rows}, {"skipped", skipped}, {"entries", entryCount(pid) - entriesBefore}};
}

void store(qint64 pid, qint64 userId, bool on, bool historyPosted) {
    const QString now = clock_text::now();
    const QVariant user = userId > 0 ? QVariant(userId) : QVariant();
    if (sql::run("UPDATE ledger_posting_settings SET enabled = ?, changed_by = ?, updated_at = ?, "
                 "history_posted_at = CASE WHEN ? = 1 THEN COALESCE(history_posted_at, ?) ELSE "
                 "history_posted_at END "
                 "WHERE portfolio_id = ?",
                 {on ? 1 : 0, user, now, historyPosted ? 1 : 0, now, pid})
            .numRowsAffected() == 0)
        sql::run("INSERT INTO ledger_posting_settings (portfolio_id, enabled, history_posted_at, changed_by, "
                 "updated_at) VALUES (?, ?, ?, ?, ?)",
                 {pid, on ? 1 : 0, historyPosted ? QVariant(now) : QVariant(), user, now});
}

} // namespace

bool enabled(qint64 pid) {
    const auto row = sql::one("SELECT enabled FROM ledger_posting_settings WHERE portfolio_id = ?", {pid});
    return !row || row->value("enabled").toInteger() != 0;
}

QJsonObject state(qint64 pid) {
    const auto row = sql::one(
        "SELECT enabled, history_posted_at FROM ledger_posting_settings WHERE portfolio_id = ?", {pid});
    return QJsonObject{{"enabled", !row || row->value("enabled").toInteger() != 0},
                       {"history_posted_at", row ? row->value("history_posted_at") : QJsonValue()}};
}

// The history is posted in a transaction that is rolled back, so the preview is exactly what
// switching on would do.
QJsonObject preview(qint64 pid) {
    QJsonObject out;
    {
        sql::Transaction tx;
        store(pid, 0, true, false);
        out = postHistory(pid);
    }
    out.insert("setting", state(pid));
    return out;
}

QJsonObject change(qint64 pid, qint64 userId, bool on) {
    sql::Transaction tx;
    store(pid, userId, on, false);
    QJsonObject out = on ? postHistory(pid) : QJsonObject{};
    if (on) store(pid, userId, on, true);
    tx.commit();
    out.insert("setting", state(pid));
    return out;
}

} // namespace posting_settings
