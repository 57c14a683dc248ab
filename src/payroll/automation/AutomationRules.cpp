#include "AutomationRules.h"

#include "service/Reply.h"

#include <QJsonArray>
#include <QLocale>

namespace automation_rules {
namespace {
void gather(const QJsonValue& list, QStringList& into, QHash<QString, QString>& links) {
    for (const QJsonValue& v : list.toArray()) {
        QString text;
        if (v.isString()) {
            text = v.toString();
        } else if (v.isObject()) {
            for (const char* key : {"message", "label", "title", "name", "field"})
                if (v.toObject().value(key).isString()) {
                    text = v.toObject().value(key).toString();
                    break;
                }
        }
        if (text.isEmpty() || into.contains(text)) continue;
        into << text;
        if (const QString link = v.toObject().value("link").toString(); link.startsWith('/'))
            links.insert(text, link);
    }
}

QString longDate(const QDate& d) {
    return QLocale(QLocale::English, QLocale::SouthAfrica).toString(d, "dddd, d MMMM yyyy");
}

QString dayPrefix(const QDate& d, const QDate& today) {
    if (d == today) return "Today, ";
    if (d == today.addDays(1)) return "Tomorrow, ";
    if (d == today.addDays(-1)) return "Yesterday, ";
    return {};
}
} // namespace

SetupCheck setupCheck(const Reply& r) {
    SetupCheck c;
    if (!r) {
        c.summary = "Use the steps below to confirm payroll is ready before processing a live run.";
        return c;
    }
    c.supported = true;
    QJsonObject p = r.raw.value("data").isObject()      ? r.raw.value("data").toObject()
                    : r.raw.value("message").isObject() ? r.raw.value("message").toObject()
                                                        : r.raw;
    if (p.value("data").isObject()) p = p.value("data").toObject();
    for (const char* key : {"missing_items", "missing", "items"})
        gather(p.value(key), c.missingItems, c.links);
    for (const char* key : {"warnings", "warning_items"})
        gather(p.value(key), c.warnings, c.links);
    const int n = int(c.missingItems.size());
    c.summary = p.value("summary").isString() ? p.value("summary").toString()
                : p.value("message").isString()
                    ? p.value("message").toString()
                    : (n ? QStringLiteral("%1 setup item%2 need attention.").arg(n).arg(n == 1 ? "" : "s")
                         : QStringLiteral("Payroll setup check passed."));
    const QString status =
        (p.value("status").isString() ? p.value("status") : p.value("state")).toString().toLower();
    if (status == "ready" || status == "ok" || status == "pass")
        c.status = "ready";
    else if (n || !c.warnings.isEmpty() || status == "warning" || status == "attention" || status == "fail")
        c.status = "attention";
    return c;
}

QString ordinalDay(const QString& day) {
    const QString t = day.trimmed();
    if (t.isEmpty()) return QStringLiteral("—");
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) return day;
    const int last2 = n % 100, last = n % 10;
    const char* suffix = (last2 >= 11 && last2 <= 13) ? "th"
                         : last == 1                  ? "st"
                         : last == 2                  ? "nd"
                         : last == 3                  ? "rd"
                                                      : "th";
    return QStringLiteral("%1%2 day of each month").arg(n).arg(suffix);
}

QString relativeDate(const QString& value, const QDate& today) {
    if (value.isEmpty()) return QStringLiteral("—");
    const QDate d = QDate::fromString(value.left(10), Qt::ISODate);
    if (!d.isValid()) return value;
    return dayPrefix(d, today) + longDate(d);
}

QString relativeTime(const QString& value, const QDate& today) {
    if (value.isEmpty()) return QStringLiteral("—");
    const QDateTime t = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!t.isValid()) return value;
    const QDateTime local = t.toLocalTime();
    return dayPrefix(local.date(), today) + longDate(local.date()) + " at " + local.toString("HH:mm");
}

QString roleOf(const QJsonObject& user) {
    for (const char* key : {"portfolio_role", "role", "global_role"})
        if (const QString r = user.value(key).toString(); !r.isEmpty()) return r;
    return {};
}

bool isActorRole(const QString& role) {
    const QString r = role.toLower();
    return r == "owner" || r == "admin" || r == "administrator";
}

QString actorLabel(const QJsonObject& user) {
    QString name = (user.value("first_name").toString() + ' ' + user.value("last_name").toString()).trimmed();
    if (name.isEmpty()) name = user.value("email").toString();
    if (name.isEmpty()) name = "User " + user.value("id").toVariant().toString();
    const QString role = roleOf(user);
    return QStringLiteral("%1 (%2)").arg(name, role.isEmpty() ? QStringLiteral("member") : role);
}
} // namespace automation_rules
