#include "TemplateOperations.h"

#include "ServiceClient.h"

namespace template_ops {

void listInvoiceTemplates(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done) {
    c.request(QStringLiteral("/invoice-templates?portfolio_id=%1").arg(pid), {}, ctx, std::move(done));
}

} // namespace template_ops
