#include "NotificationPreferences.h"

#include "http/HttpError.h"
#include "settings/SettingValues.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace preferences {
namespace {
const QStringList kDeliveries{"off", "program", "program_and_email"};
}

const QStringList& kinds() {
    static const QStringList list{"quote_answered",  "payment_received",  "document_acknowledged",
                                  "leave_requested", "payroll_processed", "import_failed"};
    return list;
}

QString delivery(qint64 pid, qint64 uid, const QString& kind) {
    const auto row = sql::one(
        "SELECT delivery FROM notification_preferences WHERE portfolio_id = ? AND user_id = ? AND kind = ?",
        {pid, uid, kind});
    return row ? row->value("delivery").toString() : settings::value(pid, "notify_" + kind).toString();
}

QJsonObject of(qint64 pid, qint64 uid) {
    QJsonObject out;
    for (const QString& kind : kinds()) {
        const auto row = sql::one("SELECT delivery FROM notification_preferences WHERE portfolio_id = ? AND "
                                  "user_id = ? AND kind = ?",
                                  {pid, uid, kind});
        out.insert(kind, QJsonObject{{"delivery", delivery(pid, uid, kind)}, {"portfolio_default", !row}});
    }
    return out;
}

void save(qint64 pid, qint64 uid, const QJsonObject& choices) {
    QJsonObject refused;
    for (auto it = choices.begin(); it != choices.end(); ++it) {
        if (!kinds().contains(it.key()))
            refused.insert(it.key(), QJsonArray{"No such kind of notification."});
        else if (!kDeliveries.contains(it.value().toString()))
            refused.insert(it.key(), QJsonArray{"Must be one of: " + kDeliveries.join(", ") + "."});
    }
    if (!refused.isEmpty()) throw validationError(refused, "Nothing was saved: some choices were refused");
    sql::Transaction tx;
    for (auto it = choices.begin(); it != choices.end(); ++it) {
        sql::run("DELETE FROM notification_preferences WHERE portfolio_id = ? AND user_id = ? AND kind = ?",
                 {pid, uid, it.key()});
        sql::run("INSERT INTO notification_preferences (portfolio_id, user_id, kind, delivery) VALUES (?, ?, "
                 "?, ?)",
                 {pid, uid, it.key(), it.value().toString()});
    }
    tx.commit();
}

} // namespace preferences
