#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// HR templates and the documents issued to employees. `kind` is "policies" or "contracts" (the
// template families); documents go under the service's word "policies". Lists are the payload's
// list({"templates", "items"}) and list({"policies", "items"}); each reads the reply once.
namespace hr_document_ops {
void getTemplates(ServiceClient& c, qint64 pid, const QString& kind, QObject* ctx, ReplyCallback done);
void createTemplate(ServiceClient& c, qint64 pid, const QString& kind, const QJsonObject& body, QObject* ctx,
                    ReplyCallback done);
void updateTemplate(ServiceClient& c, qint64 pid, const QString& kind, qint64 id, const QJsonObject& body,
                    QObject* ctx, ReplyCallback done);
void deleteTemplate(ServiceClient& c, qint64 pid, const QString& kind, qint64 id, QObject* ctx,
                    ReplyCallback done);

void getPolicies(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// The created document is the payload's `policy`, with `filed` (whether its PDF was filed among
// the employee's documents) and `filing_message` when it was not.
void createPolicy(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done);
void updatePolicy(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                  ReplyCallback done);
void deletePolicy(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// E-mails the acknowledgment link to the employee.
void sendPolicy(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// The PDF's bytes in Reply::file; a refusal fails with its text, else "Failed to download policy
// PDF (status {status})".
void downloadPolicyPdf(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// A PDF the service answers at path (Accept "application/pdf"), its bytes in Reply::file; a refusal
// fails with its text, else "{failure} (status {status})". Shared by the HR documents and contracts.
void fetchPdf(ServiceClient& c, const QString& path, const QString& failure, QObject* ctx,
              ReplyCallback done);
void emailPolicyPdf(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
} // namespace hr_document_ops
