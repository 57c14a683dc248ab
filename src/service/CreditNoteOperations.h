#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Credit notes on issued invoices and clients' statements of account. Each hands over the
// reply read once (see Reply); a PDF comes in Reply::file.
namespace credit_note_ops {
// {reason, amount (with VAT) or lines [{item_id, quantity}] or neither for the whole invoice}
void createCreditNote(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& body, QObject* ctx,
                      ReplyCallback done);
void downloadCreditNotePdf(ServiceClient& c, qint64 pid, qint64 creditNoteId, QObject* ctx,
                           ReplyCallback done);
void sendCreditNote(ServiceClient& c, qint64 pid, qint64 creditNoteId, QObject* ctx, ReplyCallback done);
// The client's statement for from..to (YYYY-MM-DD) as its PDF, and e-mailed to the client.
void downloadStatementPdf(ServiceClient& c, qint64 pid, qint64 clientId, const QString& from,
                          const QString& to, QObject* ctx, ReplyCallback done);
void sendStatement(ServiceClient& c, qint64 pid, qint64 clientId, const QString& from, const QString& to,
                   QObject* ctx, ReplyCallback done);
// The clients who owe on an issued invoice or hold credit: data.clients [{id, first_name, last_name, company,
// email}].
void getClientsWithBalance(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
} // namespace credit_note_ops
