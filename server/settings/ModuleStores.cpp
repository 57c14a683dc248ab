#include "ModuleStores.h"

#include "SettingValues.h"
#include "core/Clock.h"
#include "identity/Authorisation.h"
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

settings::Store payrollColumn(const QString& column, const QJsonValue& whenUnset) {
    // Column names are this file's own, never a caller's.
    return {
        [column, whenUnset](qint64 pid) -> QJsonValue {
            const auto row =
                sql::one("SELECT " + column + " AS v FROM payroll_settings WHERE portfolio_id = ?", {pid});
            if (!row || row->value("v").isNull()) return whenUnset;
            const QJsonValue v = row->value("v");
            return whenUnset.isBool() ? QJsonValue(v.toInteger() != 0) : v;
        },
        [column](qint64 pid, const QJsonValue& v) {
            const QString now = clock_text::now();
            sql::run("INSERT INTO payroll_settings (portfolio_id, updated_at) VALUES (?, ?) ON CONFLICT DO "
                     "NOTHING",
                     {pid, now});
            QVariant value = v.isBool() ? QVariant(v.toBool() ? 1 : 0) : v.toVariant();
            if (column == "auto_run_user_id" && v.toInteger() == 0) value = QVariant(); // the owner
            if (column == "auto_run_enabled" && v.toBool())
                // A schedule counts from the day it was turned on: days before are not made up.
                sql::run("UPDATE payroll_settings SET auto_run_enabled_on = ? WHERE portfolio_id = ? AND "
                         "auto_run_enabled = 0",
                         {QDate::currentDate().toString(Qt::ISODate), pid});
            sql::run("UPDATE payroll_settings SET " + column + " = ?, updated_at = ? WHERE portfolio_id = ?",
                     {value, now, pid});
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

QString ownerOrAdmin(qint64 pid, const QJsonValue& userId) {
    if (userId.toInteger() == 0) return {};
    const QString role =
        sql::scalar("SELECT role FROM portfolio_members WHERE portfolio_id = ? AND user_id = ?",
                    {pid, userId.toInteger()})
            .toString();
    return authorisation::rank(role) >= authorisation::rank("admin")
               ? QString()
               : "Must be an owner or admin of this portfolio.";
}

} // namespace module_stores
