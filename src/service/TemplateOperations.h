#pragma once
#include "ServiceResult.h"

class ServiceClient;
class QObject;

// Saved invoice templates, which invoices and quotes are drawn with. Each answers
// the service's envelope unchanged.
namespace template_ops {
// The portfolio's saved templates under `templates`.
void listInvoiceTemplates(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
} // namespace template_ops
