#pragma once
#include "Reply.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class ServiceClient;
class QObject;

// Transactions (journal entries) of a portfolio and its financial periods.
// Each hands over the reply read once (see Reply).
namespace journal_ops {
struct TransactionQuery {
    int page = 1;
    QString perPage = "25"; // a number, or "all"
    QString status;         // "allocated", "unallocated" or empty for both
    QString mode = "header";
    QString startDate, endDate, search; // sent only when given
    qint64 accountId = 0;               // sent only when set
};
void getTransactions(ServiceClient& c, qint64 pid, const TransactionQuery& q, QObject* ctx,
                     ReplyCallback done);
void createTransaction(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                       ReplyCallback done);
// Posts the rows in order, all or none: one refused row leaves nothing posted and
// the refusal names it ("transactions.{row}.{field}").
void createTransactions(ServiceClient& c, qint64 pid, const QJsonArray& bodies, QObject* ctx,
                        ReplyCallback done);
void updateTransaction(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                       ReplyCallback done);
void updateTransactionByJournalEntryId(ServiceClient& c, qint64 pid, qint64 journalEntryId,
                                       const QJsonObject& body, QObject* ctx, ReplyCallback done);
void deleteTransaction(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
void getJournalEntries(ServiceClient& c, qint64 pid, int page, int perPage, QObject* ctx, ReplyCallback done);
void createJournalEntry(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                        ReplyCallback done);
void getJournalEntry(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
void updateJournalEntry(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                        ReplyCallback done);
void deleteJournalEntry(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
void getFinancialPeriods(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
} // namespace journal_ops
