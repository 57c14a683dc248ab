#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct Reply;

// What the getting-started and automation screens read from the service, without widgets.
namespace automation_rules {
struct SetupCheck {
    bool supported = false;
    QString status = "unknown"; // ready, attention, unknown
    QString summary;
    QStringList missingItems, warnings;
    QHash<QString, QString> links; // an item's text → the screen that mends it, when the service names one
};
// The set-up check's answer normalised; a failed call is the checklist mode.
SetupCheck setupCheck(const Reply& r);

// "1st day of each month" … "11th", "21st"; "—" when empty; a text that is no number as typed.
QString ordinalDay(const QString& day);
// "Today, Friday, 25 December 2026" (Tomorrow, Yesterday), else the long date; "—" when empty; an
// unreadable value as received. With a time: "… at 08:00".
QString relativeDate(const QString& value, const QDate& today);
QString relativeTime(const QString& value, const QDate& today);

// A portfolio user's role: portfolio_role, else role, else global_role.
QString roleOf(const QJsonObject& user);
// Whether a role may act for the automatic run (owner, admin, administrator).
bool isActorRole(const QString& role);
// "Lerato Mokoena (owner)": first and last name, else e-mail, else "User {id}"; role "member" when none.
QString actorLabel(const QJsonObject& user);
} // namespace automation_rules
