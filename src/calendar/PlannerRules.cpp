/*
 * Works out dates, labels, request bodies and links from events kept as JSON objects, and holds no
 * state between calls. Time texts of events are read by local() as wall-clock times in kZone, and
 * startOf, endOf and allDay sit on top of it, so the other functions share one reading of those
 * fields. Ranges and sorting work on the results; the links turn them into universal time at the
 * last step. movedBody and eventBody build what the service is sent, filling in the same defaults
 * for priority, visibility and colour.
 */
#include "PlannerRules.h"

#include <QHash>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>

namespace planner {
namespace {
// Titles and labels are in American English whatever the language of the machine.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Tries seconds, then minutes, then the date alone: "2031-03-12 14:30" fails the first form and
// passes the second, and "2031-03-12" becomes midnight. Characters after the seconds are cut off.
// A text that fits none of them gives an invalid date-time.
QDateTime local(const QString& text) {
    QString t = text.trimmed();
    t.replace(' ', 'T');
    QDateTime d = QDateTime::fromString(t.left(19), "yyyy-MM-ddTHH:mm:ss");
    if (!d.isValid()) d = QDateTime::fromString(t.left(16), "yyyy-MM-ddTHH:mm");
    if (!d.isValid()) d = QDateTime(QDate::fromString(t.left(10), "yyyy-MM-dd"), QTime(0, 0));
    // Changes the zone and keeps the clock reading: 14:30 stays 14:30, now meant as Johannesburg
    // time.
    d.setTimeZone(QTimeZone(kZone.toUtf8()));
    return d;
}

// The ISO instant in universal time, as the links want it.
QString utc(const QDateTime& t, bool withMilliseconds) {
    // Johannesburg is two hours ahead, so 14:30 on 12 March 2031 becomes
    // "2031-03-12T12:30:00.000Z" or, in the short form, "20310312T123000Z".
    return t.toUTC().toString(withMilliseconds ? "yyyy-MM-ddTHH:mm:ss.zzzZ" : "yyyyMMddTHHmmssZ");
}

// Every value percent-encoded, '+' too: the calendars read a bare '+' in a query as a blank.
QUrl withQuery(const QString& address, const QList<std::pair<QString, QString>>& items) {
    QStringList parts;
    // '/' and ':' are left readable, as they occur in the date range and the path; "Tea + cake"
    // becomes "Tea%20%2B%20cake".
    for (const auto& [key, value] : items)
        parts << key + '=' + QString::fromLatin1(QUrl::toPercentEncoding(value, "/:"));
    QUrl url(address);
    // The text is encoded already; strict mode takes it as it stands instead of repairing it.
    url.setQuery(parts.join('&'), QUrl::StrictMode);
    return url;
}

// The links need an end: an event without one is given an hour, so 14:30 ends at 15:30.
QDateTime endOrHour(const QJsonObject& e) {
    const auto end = endOf(e);
    return end ? *end : startOf(e).addSecs(3600);
}
} // namespace

QDateTime startOf(const QJsonObject& event) {
    return local(event.value("start_datetime").toString());
}

std::optional<QDateTime> endOf(const QJsonObject& event) {
    // A missing field and a JSON null both read as empty text, so both mean no end.
    const QString t = event.value("end_datetime").toString();
    if (t.isEmpty()) return std::nullopt;
    return local(t);
}

bool allDay(const QJsonObject& event) {
    const QJsonValue v = event.value("all_day");
    // Takes true as well as the number 1; a missing or null field means a timed event.
    return v.isBool() ? v.toBool() : v.toInt() == 1;
}

bool occursOn(const QJsonObject& event, const QDate& day) {
    const QDate first = startOf(event).date();
    // A timed event that runs past midnight still belongs to its start day alone.
    if (!allDay(event)) return first == day;
    const auto end = endOf(event);
    // An end at midnight is exclusive: 10 March 00:00 to 13 March 00:00 covers the 10th, 11th and
    // 12th, while an end on the 12th at 17:00 includes the 12th. If the end equals the start, last
    // falls a day before first, and the max below still shows the event on its one day.
    const QDate last = end ? end->date().addDays(end->time() == QTime(0, 0) ? -1 : 0) : first;
    return day >= first && day <= std::max(first, last);
}

QPair<QDate, QDate> weekOf(const QDate& day) {
    // Qt counts Monday as 1 and Sunday as 7; the remainder makes Sunday 0. Wednesday 12 March 2031
    // goes back 3 days to the 9th, and a Sunday stays where it is.
    const QDate sunday = day.addDays(-(day.dayOfWeek() % 7));
    return {sunday, sunday.addDays(6)};
}

QPair<QDate, QDate> monthOf(const QDate& day) {
    // The last day is the one before the next month's 1st, which takes care of month lengths and
    // leap years.
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

QString weekTitle(const QDate& anyDay) {
    const auto [first, last] = weekOf(anyDay);
    return kUs.toString(first, "MMM d") + " - " + kUs.toString(last, "MMM d, yyyy");
}

QString monthTitle(const QDate& anyDay) {
    return kUs.toString(anyDay, "MMMM yyyy");
}

QPair<int, int> shownHours(const QJsonArray& weekEvents, bool allTimes) {
    if (allTimes) return {0, 23};
    // Both start outside the real hours, so a latest still at -1 afterwards means there was no
    // timed event.
    int earliest = 24, latest = -1;
    for (const QJsonValue& v : weekEvents) {
        const QJsonObject e = v.toObject();
        if (allDay(e)) continue;
        earliest = std::min(earliest, startOf(e).time().hour());
        const auto end = endOf(e);
        latest = std::max(latest, end ? end->time().hour() : startOf(e).time().hour());
    }
    if (latest < 0) return {8, 18};
    // A meeting from 9:00 to 10:30 and a call at 15:00 without an end give 9 and 15, so hours 8 to
    // 16 are shown. The clamp keeps a start at 00:30 from asking for hour -1.
    return {std::clamp(earliest - 1, 0, 23), std::clamp(latest + 1, 0, 23)};
}

QString typeIcon(const QString& eventType) {
    static const QHash<QString, QString> icons = {{"meeting", "👥"},  {"appointment", "📅"}, {"task", "✓"},
                                                  {"reminder", "🔔"}, {"deadline", "⏰"},    {"call", "📞"}};
    // Types not listed get a dot, among them "event", the type eventBody falls back on.
    return icons.value(eventType, "•");
}

QString hourLabel(int hour) {
    if (hour == 0) return "12 AM";
    if (hour < 12) return QStringLiteral("%1 AM").arg(hour);
    if (hour == 12) return "12 PM";
    return QStringLiteral("%1 PM").arg(hour - 12);
}

QString timeLabel(const QTime& time) {
    return kUs.toString(time, "h:mm AP");
}

int leadingBlanks(const QDate& anyDayOfMonth) {
    return QDate(anyDayOfMonth.year(), anyDayOfMonth.month(), 1).dayOfWeek() % 7;
}

QJsonArray eventsOn(const QJsonArray& events, const QDate& day) {
    QList<QJsonObject> found;
    for (const QJsonValue& v : events)
        if (occursOn(v.toObject(), day)) found << v.toObject();
    // The sort is stable, so events with the same start keep the order they came in.
    std::stable_sort(found.begin(), found.end(), [](const QJsonObject& a, const QJsonObject& b) {
        if (allDay(a) != allDay(b)) return allDay(a);
        return startOf(a) < startOf(b);
    });
    QJsonArray out;
    for (const QJsonObject& e : found)
        out.append(e);
    return out;
}

QJsonArray upcoming(const QJsonArray& events, const QDateTime& now, int n) {
    QList<QJsonObject> found;
    for (const QJsonValue& v : events)
        if (startOf(v.toObject()) >= now) found << v.toObject();
    std::stable_sort(found.begin(), found.end(),
                     [](const QJsonObject& a, const QJsonObject& b) { return startOf(a) < startOf(b); });
    QJsonArray out;
    for (int i = 0; i < found.size() && i < n; ++i)
        out.append(found[i]);
    return out;
}

QJsonObject movedBody(const QJsonObject& event, const QDate& to) {
    // A repeating event moves as a whole, by as many days as the occurrence was dragged.
    const qint64 days = startOf(event).date().daysTo(to);
    // An occurrence has its own start_datetime, but the whole series is moved. If it began on 3
    // March and the occurrence of the 17th is dragged to the 18th, days is 1 and the series start
    // becomes the 4th.
    QJsonObject first = event;
    if (event.contains("series_start_datetime"))
        first.insert("start_datetime", event.value("series_start_datetime"));
    const QDateTime start = startOf(first);
    QJsonObject body;
    for (const char* f : {"user_id", "title", "description", "location", "meeting_url", "event_type",
                          "attendees", "recurrence", "recurrence_exceptions"})
        if (event.contains(f)) body.insert(f, event.value(f));
    body.insert("start_datetime", start.addDays(days).toString("yyyy-MM-dd HH:mm:ss"));
    // The length comes from the occurrence's own start and end and is added to the moved start:
    // 10:00 to 11:30 is 5400 seconds. An event without an end is sent without one.
    if (const auto end = endOf(event))
        body.insert("end_datetime",
                    start.addDays(days).addSecs(startOf(event).secsTo(*end)).toString("yyyy-MM-dd HH:mm:ss"));
    body.insert("priority", event.value("priority").toString("medium"));
    body.insert("visibility", event.value("visibility").toString("private"));
    body.insert("all_day", allDay(event));
    body.insert("color", event.value("color").toString("#3b82f6"));
    body.insert("timezone", event.value("timezone").toString(kZone));
    const QJsonValue reminders = event.value("reminder_enabled");
    // Sent as 1 or 0; a missing or null flag counts as on.
    body.insert("reminder_enabled",
                (reminders.isBool() ? reminders.toBool() : reminders.toInt(1) == 1) ? 1 : 0);
    body.insert("reminder_minutes_before", event.value("reminder_minutes_before"));
    if (!event.value("portfolio_id").isNull() && event.contains("portfolio_id"))
        body.insert("portfolio_id", event.value("portfolio_id"));
    return body;
}

QJsonObject eventBody(const QJsonObject& values, qint64 userId, qint64 portfolioId) {
    QJsonObject body{{"user_id", userId},
                     {"title", values.value("title").toString().trimmed()},
                     {"start_datetime", values.value("start_datetime")},
                     {"event_type", values.value("event_type").toString("event")},
                     {"priority", values.value("priority").toString("medium")},
                     {"visibility", values.value("visibility").toString("private")},
                     {"all_day", values.value("all_day").toBool()},
                     {"color", values.value("color").toString("#3b82f6")},
                     {"timezone", kZone},
                     {"reminder_enabled", values.value("reminder_enabled").toBool(true)}};
    // Text of blanks alone counts as empty.
    for (const char* f : {"description", "end_datetime", "location", "meeting_url"})
        if (const QString t = values.value(f).toString().trimmed(); !t.isEmpty()) body.insert(f, t);
    if (body.value("reminder_enabled").toBool())
        body.insert("reminder_minutes_before", values.value("reminder_minutes_before"));
    // Passed on as the form gave them, even when empty; a key the form left out is not sent.
    for (const char* f : {"recurrence", "recurrence_exceptions", "attendees"})
        if (values.contains(f)) body.insert(f, values.value(f));
    // Zero or less means that no portfolio is chosen.
    if (portfolioId > 0) body.insert("portfolio_id", portfolioId);
    return body;
}

QUrl googleLink(const QJsonObject& e) {
    return withQuery("https://calendar.google.com/calendar/render",
                     {{"action", "TEMPLATE"},
                      {"text", e.value("title").toString()},
                      {"dates", utc(startOf(e), false) + "/" + utc(endOrHour(e), false)},
                      {"details", e.value("description").toString()},
                      {"location", e.value("location").toString()}});
}

QUrl outlookLink(const QJsonObject& e) {
    return withQuery("https://outlook.live.com/calendar/0/deeplink/compose",
                     {{"path", "/calendar/action/compose"},
                      {"rru", "addevent"},
                      {"subject", e.value("title").toString()},
                      {"startdt", utc(startOf(e), true)},
                      {"enddt", utc(endOrHour(e), true)},
                      {"body", e.value("description").toString()},
                      {"location", e.value("location").toString()}});
}

QString longDate(const QDate& day) {
    return kUs.toString(day, "dddd, MMMM d, yyyy");
}

QString copyText(const QJsonObject& e) {
    QStringList lines{e.value("title").toString(), "", "Date: " + longDate(startOf(e).date())};
    QString time = "Time: " + timeLabel(startOf(e).time());
    if (const auto end = endOf(e)) time += " - " + timeLabel(end->time());
    lines << time;
    if (const QString l = e.value("location").toString(); !l.isEmpty()) lines << "Location: " + l;
    if (const QString d = e.value("description").toString(); !d.isEmpty())
        lines << ""
              << "Description:" << d;
    // Trimming drops the blank lines at the top when the event has no title.
    return lines.join("\n").trimmed();
}
} // namespace planner
