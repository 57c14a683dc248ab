#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Saved invoice templates, which invoices and quotes are drawn with. Each hands
// over the reply read once (see Reply).
namespace template_ops {
// The portfolio's saved templates under `templates`.
void listInvoiceTemplates(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// One saved template (`template`, with its parsed `template` object).
void getInvoiceTemplate(ServiceClient& c, qint64 pid, qint64 templateId, QObject* ctx, ReplyCallback done);
// `body`: name, description, template (the template object).
void createInvoiceTemplate(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                           ReplyCallback done);
void updateInvoiceTemplate(ServiceClient& c, qint64 pid, qint64 templateId, const QJsonObject& body,
                           QObject* ctx, ReplyCallback done);
void deleteInvoiceTemplate(ServiceClient& c, qint64 pid, qint64 templateId, QObject* ctx, ReplyCallback done);
} // namespace template_ops
