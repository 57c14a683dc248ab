#include "ModuleStores.h"

#include "SettingValues.h"
#include "core/Clock.h"
#include "storage/Database.h"

#include <QDate>

namespace module_stores {

settings::Store portfolioVatNumber() {
    return {[](qint64 pid) -> QJsonValue {
                return sql::scalar("SELECT vat_number FROM portfolios WHERE id = ?", {pid}).toString();
            },
            [](qint64 pid, const QJsonValue& v) {
                sql::run("UPDATE portfolios SET vat_number = ?, updated_at = ? WHERE id = ?",
                         {v.toString(), clock_text::now(), pid});
            }};
}

settings::Store payrollSdl() {
    return {[](qint64 pid) -> QJsonValue {
                return sql::scalar(
                           "SELECT sdl_registered FROM payroll_statutory_settings WHERE portfolio_id = ?",
                           {pid})
                           .toInt() == 1;
            },
            [](qint64 pid, const QJsonValue& v) {
                sql::run("DELETE FROM payroll_statutory_settings WHERE portfolio_id = ?", {pid});
                sql::run("INSERT INTO payroll_statutory_settings (portfolio_id, sdl_registered, updated_at) "
                         "VALUES (?, ?, ?)",
                         {pid, v.toBool() ? 1 : 0, clock_text::now()});
            }};
}

settings::Store autoRunActor() {
    return {[](qint64 pid) -> QJsonValue {
                const qint64 uid = settings::value(pid, "payroll_auto_run_user_id").toInteger();
                const auto row =
                    sql::one("SELECT u.first_name, u.last_name FROM users u JOIN portfolio_members m "
                             "ON m.user_id = u.id WHERE m.portfolio_id = ? AND u.id = ?",
                             {pid, uid});
                return row ? (row->value("first_name").toString() + " " + row->value("last_name").toString())
                                 .trimmed()
                           : QString();
            },
            [](qint64, const QJsonValue&) {}};
}

settings::Store autoRunNextDate() {
    return {[](qint64 pid) -> QJsonValue {
                if (!settings::value(pid, "payroll_auto_run_enabled").toBool()) return QString();
                const int day = int(settings::value(pid, "payroll_auto_run_day_of_month").toInteger());
                const QDate today = QDate::currentDate();
                QDate next(today.year(), today.month(), day);
                if (next < today) next = next.addMonths(1);
                return next.toString(Qt::ISODate);
            },
            [](qint64, const QJsonValue&) {}};
}

} // namespace module_stores
