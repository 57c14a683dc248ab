#pragma once
#include "Reply.h"
#include "ServiceResult.h"

#include <QJsonObject>
#include <QUrlQuery>

class ServiceClient;
class QObject;

// Leads under the acquisition resource; the portfolio travels as portfolio_id in the query or
// body. Operations read the reply once; a refusal keeps its status and text.
namespace lead_ops {
// `filters` holds status, quality_grade, source and search when set; the leads are list("leads").
void getLeads(ServiceClient& c, qint64 pid, const QUrlQuery& filters, QObject* ctx, ReplyCallback done);
void getAcquisitionAnalytics(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void getLead(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// `lead` is the lead body (portfolio_id and user_id added here).
void createLead(ServiceClient& c, qint64 pid, qint64 userId, const QJsonObject& lead, QObject* ctx,
                ReplyCallback done);
void updateLead(ServiceClient& c, qint64 pid, qint64 userId, qint64 id, const QJsonObject& lead, QObject* ctx,
                ReplyCallback done);
void updateLeadStatus(ServiceClient& c, qint64 pid, qint64 userId, qint64 id, const QString& status,
                      QObject* ctx, ReplyCallback done);
void assignLead(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                ReplyCallback done);
void convertLead(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
void addLeadNote(ServiceClient& c, qint64 pid, qint64 id, const QString& note, QObject* ctx,
                 ReplyCallback done);
void trackLeadEngagement(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                         ReplyCallback done);
// body: {columns, rows, lines, mapping, dry_run}; a refusal's field errors stay in the reply's raw.
void importLeads(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ServiceCallback done);
} // namespace lead_ops
