#include "Notify.h"

#include "NotificationPreferences.h"
#include "core/Clock.h"
#include "core/Outbox.h"
#include "identity/Authorisation.h"
#include "settings/SettingValues.h"
#include "storage/Database.h"

#include <QJsonObject>

namespace notifications {

int raise(const Event& e) {
    const bool mailNow = settings::value(e.portfolioId, "email_schedule").toString() == "immediately";
    int told = 0;
    for (const QJsonValue& v :
         sql::all("SELECT u.id, u.email FROM portfolio_members m JOIN users u ON u.id = "
                  "m.user_id WHERE m.portfolio_id = ? ORDER BY u.id",
                  {e.portfolioId})) {
        const qint64 uid = v.toObject().value("id").toInteger();
        if (!authorisation::holds(e.portfolioId, uid, e.audience)) continue;
        const QString delivery = preferences::delivery(e.portfolioId, uid, e.kind);
        if (delivery == "off") continue;
        const bool mail = delivery == "program_and_email" && mailNow;
        const int added =
            sql::run("INSERT INTO notifications (portfolio_id, user_id, kind, title, message, "
                     "entity_type, entity_id, link, emailed, created_at) VALUES (?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?) ON CONFLICT DO NOTHING",
                     {e.portfolioId, uid, e.kind, e.title, e.message, e.entityType, e.entityId, e.link,
                      mail ? 1 : 0, clock_text::now()})
                .numRowsAffected();
        if (added != 1) continue;
        ++told;
        if (mail) outbox::put(e.portfolioId, v.toObject().value("email").toString(), e.title, e.message);
    }
    return told;
}

} // namespace notifications
