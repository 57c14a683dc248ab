#include "HrDocumentOperations.h"

#include "ServiceClient.h"

namespace {
QString templates(qint64 pid, const QString& kind) {
    return QStringLiteral("/portfolios/%1/%2/templates").arg(pid).arg(kind);
}
QString policies(qint64 pid) {
    return QStringLiteral("/portfolios/%1/policies").arg(pid);
}
QString word(const QString& kind) {
    return kind == "contracts" ? "contract template" : "policy template";
}
void call(ServiceClient& c, const QString& path, const RequestOptions& o, QObject* ctx,
          const QString& fallback, ReplyCallback done) {
    c.request(path, o, ctx, Reply::reader(fallback, std::move(done)));
}
} // namespace

namespace hr_document_ops {

void getTemplates(ServiceClient& c, qint64 pid, const QString& kind, QObject* ctx, ReplyCallback done) {
    call(c, templates(pid, kind), {}, ctx, "Failed to load " + word(kind) + "s", std::move(done));
}
void createTemplate(ServiceClient& c, qint64 pid, const QString& kind, const QJsonObject& body, QObject* ctx,
                    ReplyCallback done) {
    call(c, templates(pid, kind), ServiceClient::json("POST", body), ctx, "Failed to create " + word(kind),
         std::move(done));
}
void updateTemplate(ServiceClient& c, qint64 pid, const QString& kind, qint64 id, const QJsonObject& body,
                    QObject* ctx, ReplyCallback done) {
    call(c, templates(pid, kind) + QStringLiteral("/%1").arg(id), ServiceClient::json("PATCH", body), ctx,
         "Failed to update " + word(kind), std::move(done));
}
void deleteTemplate(ServiceClient& c, qint64 pid, const QString& kind, qint64 id, QObject* ctx,
                    ReplyCallback done) {
    call(c, templates(pid, kind) + QStringLiteral("/%1").arg(id), ServiceClient::bare("DELETE"), ctx,
         "Failed to delete " + word(kind), std::move(done));
}

void getPolicies(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    call(c, policies(pid), {}, ctx, "Failed to load documents", std::move(done));
}
void createPolicy(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    call(c, policies(pid), ServiceClient::json("POST", body), ctx, "Failed to create document",
         std::move(done));
}
void updatePolicy(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                  ReplyCallback done) {
    call(c, policies(pid) + QStringLiteral("/%1").arg(id), ServiceClient::json("PATCH", body), ctx,
         "Failed to update document", std::move(done));
}
void deletePolicy(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    call(c, policies(pid) + QStringLiteral("/%1").arg(id), ServiceClient::bare("DELETE"), ctx,
         "Failed to delete policy", std::move(done));
}
void sendPolicy(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    call(c, policies(pid) + QStringLiteral("/%1/send").arg(id), ServiceClient::json("POST", {}), ctx,
         "Failed to send acknowledgment link", std::move(done));
}
void fetchPdf(ServiceClient& c, const QString& path, const QString& failure, QObject* ctx,
              ReplyCallback done) {
    RequestOptions options;
    options.headers.append({QByteArray("Accept"), QByteArray("application/pdf")});
    c.authenticatedFetch(path, options, ctx, [failure, done = std::move(done)](const ServiceResult& r) {
        if (r.ok && r.status >= 200 && r.status < 300) {
            Reply file;
            file.ok = true;
            file.status = r.status;
            file.file = r.raw;
            return done(file);
        }
        done(Reply::read(r, QStringLiteral("%1 (status %2)").arg(failure).arg(r.status)));
    });
}
void downloadPolicyPdf(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    fetchPdf(c, QStringLiteral("/policies/%1/pdf?portfolio_id=%2").arg(id).arg(pid),
             "Failed to download policy PDF", ctx, std::move(done));
}
void emailPolicyPdf(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    call(c, QStringLiteral("/policies/%1/email-pdf?portfolio_id=%2").arg(id).arg(pid),
         ServiceClient::json("POST", {}), ctx, "Failed to email PDF", std::move(done));
}

} // namespace hr_document_ops
