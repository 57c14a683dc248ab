/*
 * Holds the project rules that need no screen: labels and tones, tab membership, overdue checks,
 * date text, request bodies and the names used for clients and employees. The functions take JSON
 * objects or strings and return new values without changing their input. The current time is
 * passed in, so results depend on the arguments, except that times without a zone use the
 * system's. A blank status counts as active throughout the tab and overdue logic, which both go
 * through effectiveStatus().
 */
#include "ProjectRules.h"

#include "Money.h"

#include <QJsonArray>
#include <QLocale>
#include <QTimeZone>

namespace project_rules {

// Pairs the stored value with its label, in display order. The list is built once on first use, so
// the returned reference stays valid.
const QList<QPair<QString, QString>>& statuses() {
    static const QList<QPair<QString, QString>> s{{"active", "Active"},
                                                  {"planning", "Planning"},
                                                  {"on_hold", "On Hold"},
                                                  {"completed", "Completed"},
                                                  {"cancelled", "Cancelled"}};
    return s;
}
const QList<QPair<QString, QString>>& priorities() {
    static const QList<QPair<QString, QString>> p{
        {"low", "Low"}, {"medium", "Medium"}, {"high", "High"}, {"urgent", "Urgent"}};
    return p;
}
namespace {
// An unknown value comes back unchanged, so a status added by the service still shows something.
QString labelIn(const QList<QPair<QString, QString>>& list, const QString& value) {
    for (const auto& [v, label] : list)
        if (v == value) return label;
    return value;
}
} // namespace
QString statusLabel(const QString& status) {
    return labelIn(statuses(), status);
}
QString priorityLabel(const QString& priority) {
    return labelIn(priorities(), priority);
}
// Active, empty and unknown statuses share the final "info".
QString statusTone(const QString& status) {
    if (status == "planning") return "warn";
    if (status == "on_hold") return "warn";
    if (status == "completed") return "good";
    if (status == "cancelled") return "alarm";
    return "info";
}
QString priorityTone(const QString& priority) {
    if (priority == "urgent") return "alarm";
    if (priority == "high" || priority == "medium") return "warn";
    return "info";
}
// Replaces the first underscore and raises the first letter: "on_hold" gives "On hold", whereas
// statusLabel() gives "On Hold".
QString badgeText(const QString& status) {
    QString s = status;
    const int underscore = int(s.indexOf('_'));
    if (underscore >= 0) s[underscore] = ' ';
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}
QString effectiveStatus(const QJsonObject& project) {
    const QString s = project.value("status").toString();
    return s.isEmpty() ? QStringLiteral("active") : s;
}

namespace {
// Tries the full ISO form first, then falls back to the first ten characters as a date at local
// midnight. Missing or unreadable text gives an invalid time, which isOverdue() treats as no
// deadline.
QDateTime deadlineOf(const QJsonObject& project) {
    const QString text = project.value("deadline").toString();
    if (text.isEmpty()) return {};
    QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid()) t = QDateTime(QDate::fromString(text.left(10), "yyyy-MM-dd"), QTime(0, 0));
    return t;
}
} // namespace

// Completed is the one status that exempts a project; a cancelled one past its deadline still
// counts. A deadline equal to now is not yet overdue.
bool isOverdue(const QJsonObject& project, const QDateTime& now) {
    const QDateTime deadline = deadlineOf(project);
    return deadline.isValid() && effectiveStatus(project) != "completed" && deadline < now;
}

// "overdue" is a tab but not a stored status; inTab() works it out from the deadline.
const QList<QPair<QString, QString>>& tabs() {
    static const QList<QPair<QString, QString>> t{{"active", "Active"},     {"completed", "Completed"},
                                                  {"planning", "Planning"}, {"on_hold", "On Hold"},
                                                  {"overdue", "Overdue"},   {"cancelled", "Cancelled"}};
    return t;
}

// Tabs can overlap: an active project past its deadline is in both Active and Overdue.
bool inTab(const QJsonObject& project, const QString& tab, const QDateTime& now) {
    if (tab == "overdue") return isOverdue(project, now);
    return effectiveStatus(project) == tab;
}

// Drops a time part by keeping ten characters, so "2025-03-09T14:00" gives "Mar 9, 2025". The
// fixed US English locale keeps the output the same on every system.
QString monthFirst(const QString& date) {
    const QDate d = QDate::fromString(date.left(10), "yyyy-MM-dd");
    if (!d.isValid()) return "Not set";
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(d, "MMM d, yyyy");
}

bool confirmsCancel(const QString& typed) {
    return typed.trimmed().toLower() == "cancel";
}

QString subtitle(int total, int completed) {
    return QStringLiteral("%1 project%2 • %3 completed").arg(total).arg(total == 1 ? "" : "s").arg(completed);
}

// Starts from a copy of the form, so other fields pass through untouched, and keys absent from the
// form stay absent.
QJsonObject body(const QJsonObject& form) {
    QJsonObject b = form;
    for (const char* key : {"client_id", "manager_id"}) {
        if (!form.contains(key)) continue;
        const QString text = form.value(key).toVariant().toString().trimmed();
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        // Blank, non-numeric, zero and negative ids become null: "17" is sent as 17, while "" and
        // "0" are sent as null.
        b.insert(key, ok && id > 0 ? QJsonValue(id) : QJsonValue());
    }
    if (form.contains("budget")) {
        const QString text = form.value("budget").toVariant().toString().trimmed();
        // A blank budget becomes a default Money without being parsed, which keeps it apart from
        // unreadable text.
        const auto amount = text.isEmpty() ? std::optional<Money>(Money()) : Money::parse(text);
        b.insert("budget",
                 amount ? amount->toJson() : QJsonValue(text)); // unreadable text is refused by the service
    }
    return b;
}

// Builds a calendar entry from 09:00 to 10:00 local time on the deadline day, sent as UTC; at two
// hours ahead of UTC it starts at 07:00. The project needs a readable deadline, as otherwise both
// times come out empty. Reminders are set 1440 and 60 minutes before, which is one day and one
// hour.
QJsonObject deadlineReminder(const QJsonObject& project, qint64 userId, qint64 portfolioId) {
    const QString name = project.value("name").toString();
    const QDate day = QDate::fromString(project.value("deadline").toString().left(10), "yyyy-MM-dd");
    const auto utc = [&](int hour) {
        return QDateTime(day, QTime(hour, 0), QTimeZone::systemTimeZone())
            .toUTC()
            .toString(Qt::ISODateWithMs);
    };
    const QString description = project.value("description").toString().trimmed();
    const QString priority = project.value("priority").toString();
    return QJsonObject{{"user_id", userId},
                       {"portfolio_id", portfolioId},
                       {"title", "Project Deadline: " + name},
                       {"description", description.isEmpty() ? "Deadline for project: " + name : description},
                       {"event_type", "reminder"},
                       {"start_datetime", utc(9)},
                       {"end_datetime", utc(10)},
                       {"all_day", false},
                       {"priority", priority.isEmpty() ? QStringLiteral("medium") : priority},
                       {"category", "project"},
                       {"color", "#3b82f6"},
                       {"reminder_enabled", true},
                       {"reminder_minutes_before", QJsonArray{1440, 60}}};
}

// Prefers "company — person", then whichever of the two exists, then the plain name field.
// company_name is used when company is not a string; an empty company string does not fall back to
// it.
QString clientLabel(const QJsonObject& c) {
    const QString name = (c.value("first_name").toString() + " " + c.value("last_name").toString()).trimmed();
    const QString company = c.value("company").toString(c.value("company_name").toString()).trimmed();
    if (!company.isEmpty() && !name.isEmpty()) return company + " — " + name;
    return company.isEmpty() ? (name.isEmpty() ? c.value("name").toString() : name) : company;
}

// A blank search matches every client. Fields are tested one at a time, so a first and last name
// typed together do not match across the two.
bool clientMatches(const QJsonObject& c, const QString& search) {
    const QString s = search.trimmed().toLower();
    if (s.isEmpty()) return true;
    for (const char* key : {"first_name", "last_name", "company", "email"})
        if (c.value(key).toString().toLower().contains(s)) return true;
    return false;
}

// The single name field wins; first and last name are joined only when it is blank. The outer trim
// removes the stray space when one of them is missing.
QString employeeName(const QJsonObject& e) {
    const QString name = e.value("name").toString().trimmed();
    if (!name.isEmpty()) return name;
    return (e.value("first_name").toString() + " " + e.value("last_name").toString()).trimmed();
}

} // namespace project_rules
