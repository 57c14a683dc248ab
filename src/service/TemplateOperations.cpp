#include "TemplateOperations.h"

#include "ServiceClient.h"

namespace template_ops {

void listInvoiceTemplates(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/invoice-templates?portfolio_id=%1").arg(pid), {}, ctx,
              Reply::reader(std::move(done)));
}

} // namespace template_ops
