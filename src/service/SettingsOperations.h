#pragma once
#include "Reply.h"

#include <QByteArray>
#include <QJsonObject>

class ServiceClient;
class QObject;

// The portfolio's settings, by category ("company", "invoice", "tax", "notification", "payroll",
// "security", "integration"): each read answers `settings` (the values) and `definitions` (label,
// type and limits of each key).
namespace settings_ops {
void getCategory(ServiceClient& c, qint64 pid, const QString& category, QObject* ctx, ReplyCallback done);
// PUT, or PATCH for the notification and payroll categories.
void updateCategory(ServiceClient& c, qint64 pid, const QString& category, const QJsonObject& values,
                    QObject* ctx, ReplyCallback done);
void getSetting(ServiceClient& c, qint64 pid, const QString& name, QObject* ctx, ReplyCallback done);
void exportSettings(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void importSettings(ServiceClient& c, qint64 pid, const QByteArray& file, const QString& fileName,
                    QObject* ctx, ReplyCallback done);
// One category back to its defaults; all when the category is empty.
void resetSettings(ServiceClient& c, qint64 pid, const QString& category, QObject* ctx, ReplyCallback done);
} // namespace settings_ops
