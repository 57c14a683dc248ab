#pragma once
#include "Reply.h"

class ServiceClient;
class QObject;

// Saved invoice templates, which invoices and quotes are drawn with. Each hands
// over the reply read once (see Reply).
namespace template_ops {
// The portfolio's saved templates under `templates`.
void listInvoiceTemplates(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
} // namespace template_ops
