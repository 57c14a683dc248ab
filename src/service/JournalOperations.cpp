#include "JournalOperations.h"

#include "ServiceClient.h"

#include <QUrlQuery>

namespace {
QString bookkeeping(qint64 pid, const QString& rest) {
    return QStringLiteral("/portfolios/%1/bookkeeping/%2").arg(pid).arg(rest);
}
} // namespace

namespace journal_ops {

void getTransactions(ServiceClient& c, qint64 pid, const TransactionQuery& q, QObject* ctx,
                     ReplyCallback done) {
    QUrlQuery query;
    query.addQueryItem("page", QString::number(q.page));
    query.addQueryItem("per_page", q.perPage);
    query.addQueryItem("mode", q.mode);
    const QList<QPair<QString, QString>> optional = {
        {"status", q.status},
        {"start_date", q.startDate},
        {"end_date", q.endDate},
        {"search", q.search},
        {"account_id", q.accountId > 0 ? QString::number(q.accountId) : QString()}};
    for (const auto& [key, value] : optional)
        if (!value.isEmpty()) query.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    c.request(bookkeeping(pid, "transactions") + '?' + query.toString(QUrl::FullyEncoded), {}, ctx,
              Reply::reader(std::move(done)));
}
void createTransaction(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                       ReplyCallback done) {
    c.request(bookkeeping(pid, "transactions"), ServiceClient::json("POST", body), ctx,
              Reply::reader(std::move(done)));
}
void createTransactions(ServiceClient& c, qint64 pid, const QJsonArray& bodies, QObject* ctx,
                        ReplyCallback done) {
    c.request(bookkeeping(pid, "transactions/batch"), ServiceClient::json("POST", {{"transactions", bodies}}),
              ctx, Reply::reader(std::move(done)));
}
void updateTransaction(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                       ReplyCallback done) {
    c.request(bookkeeping(pid, QStringLiteral("transactions/%1").arg(id)), ServiceClient::json("PATCH", body),
              ctx, Reply::reader(std::move(done)));
}
void updateTransactionByJournalEntryId(ServiceClient& c, qint64 pid, qint64 journalEntryId,
                                       const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request(bookkeeping(pid, QStringLiteral("transactions/by-id/%1").arg(journalEntryId)),
              ServiceClient::json("PATCH", body), ctx, Reply::reader(std::move(done)));
}
void deleteTransaction(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(bookkeeping(pid, QStringLiteral("transactions/%1").arg(id)), ServiceClient::bare("DELETE"), ctx,
              Reply::reader(std::move(done)));
}
void getJournalEntries(ServiceClient& c, qint64 pid, int page, int perPage, QObject* ctx,
                       ReplyCallback done) {
    c.request(bookkeeping(pid, QStringLiteral("journal-entries?page=%1&per_page=%2").arg(page).arg(perPage)),
              {}, ctx, Reply::reader(std::move(done)));
}
void createJournalEntry(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                        ReplyCallback done) {
    c.request(bookkeeping(pid, "journal-entries"), ServiceClient::json("POST", body), ctx,
              Reply::reader(std::move(done)));
}
void getJournalEntry(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(bookkeeping(pid, QStringLiteral("journal-entries/%1").arg(id)), {}, ctx,
              Reply::reader(std::move(done)));
}
void updateJournalEntry(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                        ReplyCallback done) {
    c.request(bookkeeping(pid, QStringLiteral("journal-entries/%1").arg(id)),
              ServiceClient::json("PATCH", body), ctx, Reply::reader(std::move(done)));
}
void deleteJournalEntry(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(bookkeeping(pid, QStringLiteral("journal-entries/%1").arg(id)), ServiceClient::bare("DELETE"),
              ctx, Reply::reader(std::move(done)));
}
void getFinancialPeriods(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(bookkeeping(pid, "financial-periods"), {}, ctx, Reply::reader(std::move(done)));
}

} // namespace journal_ops
