#include "BankingOperations.h"

#include "ServiceClient.h"

namespace {
const QString kAccounts = "/email-accounts";
const QString kImported = "/bookkeeping/imported-transactions";

QUrlQuery inPortfolio(qint64 pid) {
    QUrlQuery q;
    q.addQueryItem("portfolio_id", QString::number(pid));
    return q;
}
QString account(qint64 id) {
    return kAccounts + QStringLiteral("/%1").arg(id);
}
} // namespace

namespace banking_ops {

void getBankEmailAccounts(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery(kAccounts, inPortfolio(pid)), {}, ctx,
              Reply::reader("Failed to load email accounts", std::move(done)));
}
void getSupportedBankEmailBanks(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request(kAccounts + "/banks", {}, ctx, Reply::reader("Failed to load banks", std::move(done)));
}
void createBankEmailAccount(ServiceClient& c, qint64 pid, const QString& initials, qint64 bankId,
                            const QString& statementType, QObject* ctx, ReplyCallback done) {
    c.request(kAccounts,
              ServiceClient::json("POST", {{"portfolio_id", pid},
                                           {"initials", initials.toLower()},
                                           {"bank_id", bankId},
                                           {"statement_type", statementType}}),
              ctx, Reply::reader("Failed to create email account", std::move(done)));
}
void updateBankEmailAccount(ServiceClient& c, qint64 pid, qint64 id, qint64 bankId,
                            const QString& statementType, QObject* ctx, ReplyCallback done) {
    c.request(account(id),
              ServiceClient::json(
                  "PATCH", {{"portfolio_id", pid}, {"bank_id", bankId}, {"statement_type", statementType}}),
              ctx, Reply::reader("Failed to update email account", std::move(done)));
}
void toggleBankEmailAccount(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(account(id) + "/toggle", ServiceClient::json("PATCH", {{"portfolio_id", pid}}), ctx,
              Reply::reader("Failed to toggle status", std::move(done)));
}
void deleteBankEmailAccount(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery(account(id), inPortfolio(pid)), ServiceClient::json("DELETE", {}), ctx,
              Reply::reader("Failed to delete account", std::move(done)));
}
void importFromBankEmail(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(account(id) + "/import", ServiceClient::json("POST", {{"portfolio_id", pid}}), ctx,
              Reply::reader("Import failed", std::move(done)));
}
void getImportedTransactions(ServiceClient& c, qint64 pid, const QUrlQuery& filters, QObject* ctx,
                             ReplyCallback done) {
    QUrlQuery q = inPortfolio(pid);
    for (const auto& [key, value] : filters.queryItems(QUrl::FullyDecoded))
        if (!value.isEmpty()) q.addQueryItem(key, value);
    c.request(ServiceClient::withQuery(kImported, q), {}, ctx,
              Reply::reader("Failed to load imported transactions", std::move(done)));
}
void bulkAllocateImportedTransactions(ServiceClient& c, qint64 pid, const QJsonArray& ids, qint64 accountId,
                                      const QString& notes, QObject* ctx, ReplyCallback done) {
    c.request(kImported + "/bulk-allocate",
              ServiceClient::json(
                  "POST", {{"portfolio_id", pid}, {"ids", ids}, {"account_id", accountId}, {"notes", notes}}),
              ctx, Reply::reader("Failed to allocate transactions", std::move(done)));
}
void payInvoiceFromBankLine(ServiceClient& c, qint64 pid, qint64 lineId, qint64 invoiceId,
                            qint64 bankAccountId, QObject* ctx, ReplyCallback done) {
    c.request(kImported + QStringLiteral("/%1/pay-invoice").arg(lineId),
              ServiceClient::json(
                  "POST", {{"portfolio_id", pid}, {"invoice_id", invoiceId}, {"account_id", bankAccountId}}),
              ctx, Reply::reader("Failed to record the payment", std::move(done)));
}
void deleteImportedTransaction(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery(kImported + QStringLiteral("/%1").arg(id), inPortfolio(pid)),
              ServiceClient::json("DELETE", {}), ctx,
              Reply::reader("Failed to delete transaction", std::move(done)));
}
void importStatement(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                     ReplyCallback done) {
    QJsonObject b = body;
    b.insert("portfolio_id", pid);
    c.request(kImported + "/import", ServiceClient::json("POST", b), ctx,
              Reply::reader("Failed to parse file", std::move(done)));
}
void getMailImportDryRun(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery("/imports/mail/csv/dry-run", inPortfolio(pid)), {}, ctx,
              Reply::reader("Failed to load dry-run emails", std::move(done)));
}
void getMailImportStatus(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery("/imports/mail/csv/status", inPortfolio(pid)), {}, ctx,
              Reply::reader("Failed to load import status", std::move(done)));
}
void runMailImportAll(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request("/imports/mail/csv/run/all", ServiceClient::json("POST", {{"portfolio_id", pid}}), ctx,
              Reply::reader("Failed to start processing", std::move(done)));
}

} // namespace banking_ops
