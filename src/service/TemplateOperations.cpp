#include "TemplateOperations.h"

#include "ServiceClient.h"

namespace {
QString one(qint64 pid, qint64 templateId) {
    return QStringLiteral("/invoice-templates/%1?portfolio_id=%2").arg(templateId).arg(pid);
}
} // namespace

namespace template_ops {

void listInvoiceTemplates(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/invoice-templates?portfolio_id=%1").arg(pid), {}, ctx,
              Reply::reader(std::move(done)));
}
void getInvoiceTemplate(ServiceClient& c, qint64 pid, qint64 templateId, QObject* ctx, ReplyCallback done) {
    c.request(one(pid, templateId), {}, ctx, Reply::reader(std::move(done)));
}
void createInvoiceTemplate(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                           ReplyCallback done) {
    c.request(QStringLiteral("/invoice-templates?portfolio_id=%1").arg(pid),
              ServiceClient::json("POST", body), ctx, Reply::reader(std::move(done)));
}
void updateInvoiceTemplate(ServiceClient& c, qint64 pid, qint64 templateId, const QJsonObject& body,
                           QObject* ctx, ReplyCallback done) {
    c.request(one(pid, templateId), ServiceClient::json("PATCH", body), ctx, Reply::reader(std::move(done)));
}
void deleteInvoiceTemplate(ServiceClient& c, qint64 pid, qint64 templateId, QObject* ctx,
                           ReplyCallback done) {
    c.request(one(pid, templateId), ServiceClient::bare("DELETE"), ctx, Reply::reader(std::move(done)));
}

} // namespace template_ops
