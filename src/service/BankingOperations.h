#pragma once
#include "Reply.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

class ServiceClient;
class QObject;

// The bank e-mail inboxes, the imported bank lines and the statement import; the portfolio
// travels as portfolio_id in the query or body. Each reads the reply once.
namespace banking_ops {
void getBankEmailAccounts(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void getSupportedBankEmailBanks(ServiceClient& c, QObject* ctx, ReplyCallback done);
// initials in lower case; the address is made by the service.
void createBankEmailAccount(ServiceClient& c, qint64 pid, const QString& initials, qint64 bankId,
                            const QString& statementType, QObject* ctx, ReplyCallback done);
void updateBankEmailAccount(ServiceClient& c, qint64 pid, qint64 id, qint64 bankId,
                            const QString& statementType, QObject* ctx, ReplyCallback done);
void toggleBankEmailAccount(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
void deleteBankEmailAccount(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// field("result") then transactions_imported.
void importFromBankEmail(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// `filters`: status, start_date, end_date, search, import_batch_id, page, limit (each when set).
void getImportedTransactions(ServiceClient& c, qint64 pid, const QUrlQuery& filters, QObject* ctx,
                             ReplyCallback done);
void bulkAllocateImportedTransactions(ServiceClient& c, qint64 pid, const QJsonArray& ids, qint64 accountId,
                                      const QString& notes, QObject* ctx, ReplyCallback done);
// The deposit recorded as the payment of the invoice it matches, allocated to the bank account.
void payInvoiceFromBankLine(ServiceClient& c, qint64 pid, qint64 lineId, qint64 invoiceId,
                            qint64 bankAccountId, QObject* ctx, ReplyCallback done);
void deleteImportedTransaction(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// body: file_name, content_base64, template, mapping, account, dry_run, insist.
void importStatement(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done);
// The unread statement e-mails for the portfolio's inboxes, not imported: list({"items"}).
void getMailImportDryRun(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void getMailImportStatus(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void runMailImportAll(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
} // namespace banking_ops
