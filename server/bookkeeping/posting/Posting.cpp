#include "Posting.h"

#include "PostingAccounts.h"
#include "PostingSettings.h"
#include "bookkeeping/JournalRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMap>
#include <optional>

namespace posting {
namespace {
using journal_records::Entry;
using journal_records::Line;
using posting_accounts::Role;

thread_local int writeCount = 0;

QString lockedReason(const QString& date) {
    return QStringLiteral("The financial period holding %1 is locked: nothing dated in it can be posted or "
                          "changed. Unlock the period first.")
        .arg(date);
}

bool sameEntry(const Entry& a, const Entry& b) {
    if (a.date != b.date || a.description != b.description || a.reference != b.reference ||
        a.lines.size() != b.lines.size())
        return false;
    for (int i = 0; i < a.lines.size(); ++i) {
        const Line &x = a.lines.at(i), &y = b.lines.at(i);
        if (x.accountId != y.accountId || x.description != y.description || x.debitCents != y.debitCents ||
            x.creditCents != y.creditCents)
            return false;
    }
    return true;
}

// Makes the document's entry of `kind` what `wanted` says: posted, rewritten, left as it is, or
// removed when there is none to be.
void write(qint64 pid, const QString& type, qint64 sourceId, const QString& kind,
           const std::optional<Entry>& wanted) {
    const QString source = QString::number(sourceId);
    const auto stored =
        sql::one("SELECT id, transaction_date FROM journal_entries WHERE portfolio_id = ? AND "
                 "source_type = ? AND source_id = ? AND posting_kind = ?",
                 {pid, type, source, kind});
    const journal_records::Ledger ledger(pid);
    const auto refuseIfLocked = [&](const QString& date) {
        if (ledger.locked(date))
            throw validationError({{"date", QJsonArray{lockedReason(date)}}}, lockedReason(date));
    };
    if (stored) {
        const qint64 entryId = stored->value("id").toInteger();
        const Entry before = journal_records::load(pid, entryId);
        if (wanted && sameEntry(before, *wanted)) return;
        refuseIfLocked(before.date);
        if (wanted) refuseIfLocked(wanted->date);
        journal_records::revise(pid, entryId, 0, wanted ? &*wanted : nullptr);
        ++writeCount;
        return;
    }
    if (!wanted) return;
    refuseIfLocked(wanted->date);
    const qint64 entryId = journal_records::post(pid, 0, *wanted);
    sql::run("UPDATE journal_entries SET posting_kind = ? WHERE id = ?", {kind, entryId});
    ++writeCount;
}

Entry entry(const QString& date, const QString& description, const QString& reference, const QString& type,
            qint64 sourceId) {
    Entry e;
    e.date = date;
    e.description = description;
    e.reference = reference;
    e.sourceType = type;
    e.sourceId = QString::number(sourceId);
    return e;
}

void debit(Entry& e, qint64 account, qint64 cents, const QString& text = {}) {
    if (cents > 0) e.lines.append(Line{account, text, cents, 0});
    if (cents < 0) e.lines.append(Line{account, text, 0, -cents});
}
void credit(Entry& e, qint64 account, qint64 cents, const QString& text = {}) {
    debit(e, account, -cents, text);
}

std::optional<Entry> unlessEmpty(const Entry& e) {
    if (e.lines.size() < 2) return std::nullopt;
    return e;
}

// The ledger keeps the portfolio's currency: an invoice in another is not posted (it is entered by
// hand at the rate the money came in at).
bool inLedgerCurrency(qint64 pid, const QJsonObject& invoice) {
    return invoice.value("currency").toString() ==
           sql::scalar("SELECT currency FROM portfolios WHERE id = ?", {pid}).toString();
}

QString today() {
    return QDate::currentDate().toString(Qt::ISODate);
}

// Revenue (the total less VAT, so a discount lowers it) shared over the lines' revenue accounts
// by their line totals; the cents a share rounds away go to the largest.
QMap<qint64, qint64> revenueByAccount(qint64 pid, qint64 invoiceId, qint64 revenue) {
    const qint64 sales = posting_accounts::id(pid, Role::Sales);
    QMap<qint64, qint64> lineTotals;
    qint64 sum = 0;
    for (const QJsonValue& v : sql::all(
             "SELECT i.total_cents, s.account_id FROM invoice_items i LEFT JOIN ledger_service_accounts s ON "
             "s.portfolio_id = ? AND s.service_id = i.service_id WHERE i.invoice_id = ? ORDER BY "
             "i.sort_order",
             {pid, invoiceId})) {
        const QJsonObject row = v.toObject();
        const qint64 account = row.value("account_id").isNull() ? sales : row.value("account_id").toInteger();
        lineTotals[account] += row.value("total_cents").toInteger();
        sum += row.value("total_cents").toInteger();
    }
    if (sum <= 0 || lineTotals.size() == 1)
        return {{lineTotals.isEmpty() ? sales : lineTotals.firstKey(), revenue}};
    QMap<qint64, qint64> shares;
    qint64 given = 0, largest = lineTotals.firstKey();
    for (auto it = lineTotals.begin(); it != lineTotals.end(); ++it) {
        const qint64 share = qint64((__int128(revenue) * it.value()) / sum);
        shares[it.key()] = share;
        given += share;
        if (it.value() > lineTotals.value(largest)) largest = it.key();
    }
    shares[largest] += revenue - given;
    return shares;
}

} // namespace

void invoice(qint64 pid, qint64 invoiceId) {
    if (!posting_settings::enabled(pid)) return;
    const auto inv = sql::one("SELECT * FROM invoices WHERE id = ? AND portfolio_id = ?", {invoiceId, pid});
    std::optional<Entry> wanted;
    if (inv && inv->value("status").toString() != "draft" && inLedgerCurrency(pid, *inv)) {
        const QString number = inv->value("invoice_number").toString();
        const QString date = inv->value("issue_date").toString().isEmpty()
                                 ? inv->value("created_at").toString().left(10)
                                 : inv->value("issue_date").toString();
        const qint64 total = inv->value("total_cents").toInteger(), vat = inv->value("tax_cents").toInteger();
        Entry e = entry(date, "Invoice " + number, number, "invoice", invoiceId);
        debit(e, posting_accounts::id(pid, Role::Debtors), total);
        const auto shares = revenueByAccount(pid, invoiceId, total - vat);
        for (auto it = shares.begin(); it != shares.end(); ++it)
            credit(e, it.key(), it.value());
        credit(e, posting_accounts::id(pid, Role::VatOutput), vat, "VAT output");
        wanted = unlessEmpty(e);
    }
    write(pid, "invoice", invoiceId, "issue", wanted);
}

// A payment posts under its invoice, so its entry opens the invoice; the kind names the payment.
void payment(qint64 pid, qint64 paymentId) {
    if (!posting_settings::enabled(pid)) return;
    const auto p = sql::one("SELECT p.*, i.invoice_number FROM invoice_payments p JOIN invoices i ON i.id = "
                            "p.invoice_id WHERE p.id = ? AND p.portfolio_id = ?",
                            {paymentId, pid});
    if (!p) return;
    const qint64 invoiceId = p->value("invoice_id").toInteger();
    const QString method = p->value("payment_method").toString();
    const Role from = method == "credit"                                    ? Role::ClientCredit
                      : !p->value("gateway_reference").toString().isEmpty() ? Role::GatewayClearing
                                                                            : Role::Bank;
    const QString number = p->value("invoice_number").toString();
    const QString ref = p->value("transaction_ref").toString();
    const QString status = p->value("status").toString();
    const QString receiptKind = "payment:" + QString::number(paymentId),
                  refundKind = "refund:" + QString::number(paymentId);
    const auto posted = [&](const QString& kind) {
        return sql::one(
            "SELECT transaction_date, total_cents FROM journal_entries WHERE portfolio_id = ? AND "
            "source_type = 'invoice' AND source_id = ? AND posting_kind = ?",
            {pid, QString::number(invoiceId), kind});
    };
    // A refund in part lowers the payment's amount: what came in stays posted as it came in, and
    // what went back is the refund, on the day it was taken back.
    const qint64 counted = p->value("amount_cents").toInteger();
    const auto receipt = posted(receiptKind);
    const qint64 cameIn = std::max(counted, receipt ? receipt->value("total_cents").toInteger() : 0);
    const qint64 wentBack = status == "REFUNDED" ? cameIn : cameIn - counted;
    const bool posts = inLedgerCurrency(pid, *p) && (status == "COMPLETE" || status == "REFUNDED");
    std::optional<Entry> received, refunded;
    Entry e =
        entry(p->value("payment_date").toString(),
              (method == "credit" ? "Credit applied to invoice " : "Payment received on invoice ") + number,
              ref, "invoice", invoiceId);
    debit(e, posting_accounts::id(pid, from), cameIn);
    credit(e, posting_accounts::id(pid, Role::Debtors), cameIn);
    if (posts) received = unlessEmpty(e);
    if (posts && wentBack > 0) {
        const auto kept = posted(refundKind);
        Entry r = entry(kept ? kept->value("transaction_date").toString() : today(),
                        "Payment refunded on invoice " + number, ref, "invoice", invoiceId);
        debit(r, posting_accounts::id(pid, Role::Debtors), wentBack);
        credit(r, posting_accounts::id(pid, from), wentBack);
        refunded = unlessEmpty(r);
    }
    write(pid, "invoice", invoiceId, receiptKind, received);
    write(pid, "invoice", invoiceId, refundKind, refunded);
}

// Posts under the client, so its entry opens the client; the kind names the credit line.
void clientCredit(qint64 creditEntryId, bool throughGateway) {
    const auto c =
        sql::one("SELECT e.*, c.portfolio_id, c.first_name, c.last_name FROM client_credit_entries e "
                 "JOIN clients c ON c.id = e.client_id WHERE e.id = ?",
                 {creditEntryId});
    if (!c) return;
    const qint64 pid = c->value("portfolio_id").toInteger(), clientId = c->value("client_id").toInteger();
    if (!posting_settings::enabled(pid)) return;
    std::optional<Entry> wanted;
    if (c->value("type") == "add" || c->value("type") == "remove") {
        const bool adding = c->value("type") == "add";
        const QString client =
            (c->value("first_name").toString() + ' ' + c->value("last_name").toString()).trimmed();
        Entry e =
            entry(c->value("created_at").toString().left(10),
                  (adding ? "Credit held for " : "Credit paid back to ") + client, {}, "client", clientId);
        const qint64 cents = c->value("amount_cents").toInteger() * (adding ? 1 : -1);
        debit(e, posting_accounts::id(pid, throughGateway ? Role::GatewayClearing : Role::Bank), cents);
        credit(e, posting_accounts::id(pid, Role::ClientCredit), cents);
        wanted = unlessEmpty(e);
    }
    write(pid, "client", clientId, "credit:" + QString::number(creditEntryId), wanted);
}

void newestClientCredit(qint64 clientId, bool throughGateway) {
    const QVariant id =
        sql::scalar("SELECT MAX(id) FROM client_credit_entries WHERE client_id = ?", {clientId});
    if (!id.isNull()) clientCredit(id.toLongLong(), throughGateway);
}

void creditNote(qint64 pid, const CreditNote& note) {
    if (!posting_settings::enabled(pid)) return;
    std::optional<Entry> wanted;
    if (!note.cancelled) {
        Entry e = entry(note.date, "Credit note " + note.number, note.number, "credit_note", note.id);
        debit(e, posting_accounts::id(pid, Role::Sales), note.netCents);
        debit(e, posting_accounts::id(pid, Role::VatOutput), note.vatCents, "VAT output");
        const qint64 total = note.netCents + note.vatCents;
        const qint64 kept = std::clamp<qint64>(note.toClientCreditCents, 0, total);
        credit(e, posting_accounts::id(pid, Role::Debtors), total - kept);
        credit(e, posting_accounts::id(pid, Role::ClientCredit), kept);
        wanted = unlessEmpty(e);
    }
    write(pid, "credit_note", note.id, "issue", wanted);
}

void payrollRun(qint64 pid, qint64 runId) {
    if (!posting_settings::enabled(pid)) return;
    const auto run = sql::one("SELECT * FROM payroll_runs WHERE id = ? AND portfolio_id = ?", {runId, pid});
    const QString status = run ? run->value("status").toString() : QString();
    std::optional<Entry> accrued, paid;
    if (status == "approved" || status == "complete" || status == "paid") {
        const auto t = sql::one(
            "SELECT COALESCE(SUM(gross_cents), 0) AS gross, COALESCE(SUM(paye_cents), 0) AS paye, "
            "COALESCE(SUM(uif_employee_cents), 0) AS uif_employee, COALESCE(SUM(uif_employer_cents), 0) AS "
            "uif_employer, COALESCE(SUM(sdl_cents), 0) AS sdl, COALESCE(SUM(net_cents), 0) AS net "
            "FROM payslips WHERE payroll_run_id = ? AND voided_at IS NULL",
            {runId});
        const auto cents = [&](const char* key) { return t->value(key).toVariant().toLongLong(); };
        const qint64 gross = cents("gross"), paye = cents("paye"), uifEmployee = cents("uif_employee"),
                     uifEmployer = cents("uif_employer"), sdl = cents("sdl"), net = cents("net");
        // What else the payslips withheld (pension, medical aid, other deductions); below zero when
        // they paid out more than the gross (reimbursements), which is a cost too.
        const qint64 withheld = gross - net - paye - uifEmployee;
        const QString number = "Payroll run #" + run->value("run_number").toVariant().toString();
        const QString date = run->value("payment_date").toString();
        Entry e = entry(date, number, number, "payroll_run", runId);
        debit(e, posting_accounts::id(pid, Role::Salaries), gross + std::max<qint64>(0, -withheld),
              "Gross pay");
        debit(e, posting_accounts::id(pid, Role::EmployerCosts), uifEmployer + sdl, "Employer UIF and SDL");
        credit(e, posting_accounts::id(pid, Role::Paye), paye, "PAYE");
        credit(e, posting_accounts::id(pid, Role::Uif), uifEmployee + uifEmployer, "UIF");
        credit(e, posting_accounts::id(pid, Role::Sdl), sdl, "SDL");
        credit(e, posting_accounts::id(pid, Role::PayrollDeductions), std::max<qint64>(0, withheld),
               "Other deductions");
        credit(e, posting_accounts::id(pid, Role::NetPay), net, "Net pay");
        accrued = unlessEmpty(e);
        if (status == "paid") {
            Entry p = entry(date, number + " paid", number, "payroll_run", runId);
            debit(p, posting_accounts::id(pid, Role::NetPay), net, "Net pay");
            credit(p, posting_accounts::id(pid, Role::Bank), net);
            paid = unlessEmpty(p);
        }
    }
    write(pid, "payroll_run", runId, "accrual", accrued);
    write(pid, "payroll_run", runId, "payment", paid);
}

int writes() {
    return writeCount;
}

void refuseJournalChange(qint64 pid, qint64 entryId) {
    const auto row =
        sql::one("SELECT source_type, source_id, reference_number, posting_kind FROM journal_entries "
                 "WHERE id = ? AND portfolio_id = ?",
                 {entryId, pid});
    if (!row || row->value("posting_kind").toString().isEmpty()) return;
    const QString type = row->value("source_type").toString();
    const QVariant id = row->value("source_id").toString().toLongLong();
    QString document = "its document";
    if (type == "invoice")
        document =
            "invoice " +
            sql::scalar("SELECT invoice_number FROM invoices WHERE id = ? AND portfolio_id = ?", {id, pid})
                .toString();
    if (type == "client") document = "the client's credit";
    if (type == "credit_note") document = "credit note " + row->value("reference_number").toString();
    if (type == "payroll_run")
        document =
            "payroll run #" +
            sql::scalar("SELECT run_number FROM payroll_runs WHERE id = ? AND portfolio_id = ?", {id, pid})
                .toString();
    const QString message = "This entry was posted from " + document + ": it changes only through it.";
    throw HttpError{409, message, {{"transaction", QJsonArray{message}}}};
}

} // namespace posting
