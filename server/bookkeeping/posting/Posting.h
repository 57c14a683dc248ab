#pragma once
#include <QString>

// Business documents posted to the ledger. Each call brings the document's journal entries in
// line with the document as it now stands, inside the caller's transaction: it posts what is
// new, rewrites what changed (the journal keeps what it was) and removes what no longer holds.
// A document dated in a locked financial period is refused (422, with the reason), so the
// caller's change is not made either. Nothing is posted while the portfolio's posting is off.
namespace posting {

// An invoice issued, edited or deleted: debtors against sales (per line's revenue account) and VAT.
void invoice(qint64 portfolioId, qint64 invoiceId);
// A row of invoice_payments, recorded or refunded: bank, the gateway's clearing account or the
// client's credit against debtors; a refund posts its reversal on the day it is taken back.
void payment(qint64 portfolioId, qint64 paymentId);
// A line of a client's credit ledger ("add" or "remove"): money held for the client against the
// bank, or against the gateway's clearing account when the gateway paid it in. Lines that apply
// credit to an invoice post as that invoice's payment.
void clientCredit(qint64 creditEntryId, bool throughGateway);
// The client's newest credit line, just written in the caller's transaction.
void newestClientCredit(qint64 clientId, bool throughGateway);
// A payroll run approved (salaries and employer costs against PAYE, UIF, SDL, deductions and
// net pay), paid (net pay against bank), or reopened (both removed).
void payrollRun(qint64 portfolioId, qint64 runId);

// A credit note, issued or cancelled: it reverses its share of sales and VAT against debtors, and
// against the client's credit for the part kept as credit (an invoice already paid).
struct CreditNote {
    qint64 id = 0;
    QString number;
    QString date; // YYYY-MM-DD
    qint64 netCents = 0;
    qint64 vatCents = 0;
    qint64 toClientCreditCents = 0; // of the total, the part kept as the client's credit
    bool cancelled = false;
};
void creditNote(qint64 portfolioId, const CreditNote& note);

// How many entries this thread has posted, rewritten or removed so far: what a call changed is
// the difference before and after it.
int writes();

// Refuses (409, with the reason) a change through the journal of an entry posted from a document.
void refuseJournalChange(qint64 portfolioId, qint64 entryId);

} // namespace posting
