#pragma once
#include "Money.h"

#include "service/Reply.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the invoice screens decide, free of widgets: the status a reader sees,
// the due-date rule, and where a reply keeps its payload.
namespace invoice_rules {

// The five statuses with their labels: draft "Draft", sent "Sent", …
const QList<QPair<QString, QString>>& statuses();
// The status shown, by the one rule of common/InvoiceState: "paid" once payments reach the
// total, "overdue" for an invoice neither draft nor paid whose due date lies before `today` (a
// missing or unreadable due date counts as long past), "partially_paid" with some received;
// otherwise the stored status, lower-cased.
QString shownStatus(const QJsonObject& invoice, const QDate& today = QDate::currentDate());
// What is still owed on the invoice: its total less what was received, never below nothing.
Money balanceDue(const QJsonObject& invoice);
// "Overdue": the first letter upper-cased; "Part-paid".
QString statusLabel(const QString& status);
// The tone of a status badge: "good" paid, "warn" pending, "info" sent, "alarm" overdue, "muted" otherwise.
QString statusTone(const QString& status);

// The due date after the issue date changed: unchanged unless it is invalid or
// before the issue date, then the issue date plus 7 days.
QDate dueAfterIssueChange(const QDate& issue, const QDate& due);

// "15 Dec 2026" (the one date rule) for a date or time stamp; "—" when unreadable.
QString shownDate(const QString& raw);
// The chooser's label of a client: company, else company name, else first and last name, else "Unnamed
// client".
QString clientLabel(const QJsonObject& client);
// The "Bill To" lines of a client: label, e-mail, "Phone: …", "Client No: …", then the address lines.
QStringList billTo(const QJsonObject& client);

// The invoice of a reply: `invoice` inside data, else inside an object message, else at the top.
QJsonObject invoiceIn(const Reply& reply);
// What a failed call or a reply with success false says (the normalised error,
// the reply's message, else the fallback); "" when the call succeeded.
QString failureText(const Reply& reply, const QString& fallback);
// The reply's text message, else the fallback.
QString textMessage(const Reply& reply, const QString& fallback);
// "delete" typed, in any case, with blanks around it.
bool deleteConfirmed(const QString& typed);
// "INV-00012-custom.pdf", or "invoice-{id}-custom.pdf" without a number.
QString pdfFileName(const QJsonObject& invoice);
// "Showing 1-8 of 21 invoices"; first is 0 when empty.
QString showingText(int page, int perPage, qint64 total);

} // namespace invoice_rules
