#include "ContractOperations.h"

#include "HrDocumentOperations.h"
#include "ServiceClient.h"

namespace {
QString contracts(qint64 pid) {
    return QStringLiteral("/portfolios/%1/contracts").arg(pid);
}
QString signatures(qint64 pid) {
    return QStringLiteral("/portfolios/%1/contracts/employer-signatures").arg(pid);
}
void call(ServiceClient& c, const QString& path, const RequestOptions& o, QObject* ctx,
          const QString& fallback, ReplyCallback done) {
    c.request(path, o, ctx, Reply::reader(fallback, std::move(done)));
}
} // namespace

namespace contract_ops {

void getContracts(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    call(c, contracts(pid), {}, ctx, "Failed to load contracts", std::move(done));
}
void createContract(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    call(c, contracts(pid), ServiceClient::json("POST", body), ctx, "Failed to create contract",
         std::move(done));
}
void deleteContract(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    call(c, contracts(pid) + QStringLiteral("/%1").arg(id), ServiceClient::bare("DELETE"), ctx,
         "Failed to delete contract", std::move(done));
}
void sendForSigning(ServiceClient& c, qint64 pid, qint64 id, qint64 signatureId, QObject* ctx,
                    ReplyCallback done) {
    call(c, QStringLiteral("/contracts/%1/send?portfolio_id=%2").arg(id).arg(pid),
         ServiceClient::json("POST", {{"employer_signature_id", signatureId}}), ctx,
         "Failed to send signing link", std::move(done));
}
void downloadContractPdf(ServiceClient& c, qint64 pid, qint64 id, bool unsignedCopy, QObject* ctx,
                         ReplyCallback done) {
    hr_document_ops::fetchPdf(c,
                              QStringLiteral("/contracts/%1/pdf?portfolio_id=%2%3")
                                  .arg(id)
                                  .arg(pid)
                                  .arg(unsignedCopy ? "&unsigned=1" : ""),
                              "Failed to download contract PDF", ctx, std::move(done));
}
void emailContractPdf(ServiceClient& c, qint64 pid, qint64 id, bool unsignedCopy, QObject* ctx,
                      ReplyCallback done) {
    call(c,
         QStringLiteral("/contracts/%1/email-pdf?portfolio_id=%2%3")
             .arg(id)
             .arg(pid)
             .arg(unsignedCopy ? "&unsigned=1" : ""),
         ServiceClient::json("POST", {}), ctx, "Failed to email PDF", std::move(done));
}

void getEmployerSignatures(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    call(c, signatures(pid), {}, ctx, "Failed to load signatures", std::move(done));
}
void createEmployerSignature(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                             ReplyCallback done) {
    call(c, signatures(pid), ServiceClient::json("POST", body), ctx, "Failed to create signature",
         std::move(done));
}
void deleteEmployerSignature(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    call(c, signatures(pid) + QStringLiteral("/%1").arg(id), ServiceClient::bare("DELETE"), ctx,
         "Failed to delete signature", std::move(done));
}

} // namespace contract_ops
