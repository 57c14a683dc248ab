#include "CalendarIcs.h"

#include "EventTimes.h"
#include "IcalTime.h"
#include "storage/Database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

namespace calendar_ics {
namespace {
// The zone's definition from libical's tables, named as the tz database names it
// ("Africa/Johannesburg", as the events name it and calendars expect) rather than with
// libical's own prefix.
icalcomponent* zoneDefinition(const QString& name) {
    icaltimezone* zone = icaltimezone_get_builtin_timezone(name.toUtf8().constData());
    if (!zone) return nullptr;
    icalcomponent* definition = icalcomponent_new_clone(icaltimezone_get_component(zone));
    icalproperty_set_tzid(icalcomponent_get_first_property(definition, ICAL_TZID_PROPERTY),
                          name.toUtf8().constData());
    return definition;
}

icaltimetype utcTime(const QDateTime& instant) {
    icaltimetype t = ical_time::local(instant.toUTC());
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

icalproperty* withZone(icalproperty* p, const QString& zone) {
    icalproperty_add_parameter(p, icalparameter_new_tzid(zone.toUtf8().constData()));
    return p;
}

QJsonArray arrayOf(const QJsonValue& v) {
    return QJsonDocument::fromJson(v.toString().toUtf8()).array();
}

// The stored rule with its end written as an instant, as RFC 5545 asks of events in a zone.
QString ruleForFile(const QString& rule, const QTimeZone& zone, bool allDay) {
    QStringList parts = rule.split(';');
    for (QString& part : parts)
        if (part.startsWith("UNTIL=")) {
            const QDate day = QDate::fromString(part.mid(6, 8), "yyyyMMdd");
            part = allDay ? "UNTIL=" + day.toString("yyyyMMdd")
                          : "UNTIL=" +
                                QDateTime(day, QTime(23, 59, 59), zone).toUTC().toString("yyyyMMddTHHmmssZ");
        }
    return parts.join(';');
}

int priorityOf(const QString& p) {
    return p == "urgent" ? 1 : p == "high" ? 3 : p == "low" ? 9 : 5;
}

void addEvent(icalcomponent* cal, const QJsonObject& row, const QString& organiser,
              const icaltimetype& stamp) {
    icalcomponent* ev = icalcomponent_new_vevent();
    const QString zoneName = row.value("timezone").toString();
    const QTimeZone zone = event_times::zone(zoneName);
    const bool allDay = row.value("all_day").toInt() == 1;
    const QDateTime start = *event_times::parseLocal(row.value("start_datetime").toString(), zone);
    const auto end = event_times::parseLocal(row.value("end_datetime").toString(), zone);
    icalcomponent_add_property(ev, icalproperty_new_uid(row.value("uid").toString().toUtf8().constData()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(ev, icalproperty_new_sequence(row.value("sequence").toInt()));
    icalcomponent_add_property(ev,
                               icalproperty_new_summary(row.value("title").toString().toUtf8().constData()));
    for (const auto& [field, make] :
         std::initializer_list<std::pair<const char*, icalproperty* (*)(const char*)>>{
             {"description", icalproperty_new_description},
             {"location", icalproperty_new_location},
             {"meeting_url", icalproperty_new_url}})
        if (const QString text = row.value(field).toString(); !text.isEmpty())
            icalcomponent_add_property(ev, make(text.toUtf8().constData()));
    icalcomponent_add_property(
        ev, icalproperty_new_categories(row.value("event_type").toString().toUtf8().constData()));
    icalcomponent_add_property(ev, icalproperty_new_priority(priorityOf(row.value("priority").toString())));
    icalcomponent_add_property(ev, icalproperty_new_class(row.value("visibility").toString() == "public"
                                                              ? ICAL_CLASS_PUBLIC
                                                              : ICAL_CLASS_PRIVATE));
    if (allDay) {
        icalcomponent_add_property(ev, icalproperty_new_dtstart(ical_time::date(start.date())));
        icalcomponent_add_property(
            ev, icalproperty_new_dtend(ical_time::date(end ? end->date() : start.date().addDays(1))));
    } else {
        icalcomponent_add_property(ev,
                                   withZone(icalproperty_new_dtstart(ical_time::local(start)), zone.id()));
        icalcomponent_add_property(
            ev,
            withZone(icalproperty_new_dtend(ical_time::local(end ? *end : start.addSecs(3600))), zone.id()));
    }
    if (const QString rule = row.value("recurrence_rule").toString(); !rule.isEmpty()) {
        const QByteArray text = ruleForFile(rule, zone, allDay).toUtf8();
        icalcomponent_add_property(ev,
                                   icalproperty_new_rrule(icalrecurrencetype_from_string(text.constData())));
        for (const QJsonValue& d : arrayOf(row.value("recurrence_exceptions"))) {
            const QDate day = QDate::fromString(d.toString(), "yyyy-MM-dd");
            icalcomponent_add_property(ev, allDay ? icalproperty_new_exdate(ical_time::date(day))
                                                  : withZone(icalproperty_new_exdate(ical_time::local(
                                                                 QDateTime(day, start.time(), zone))),
                                                             zone.id()));
        }
    }
    if (!organiser.isEmpty())
        icalcomponent_add_property(ev,
                                   icalproperty_new_organizer(("mailto:" + organiser).toUtf8().constData()));
    for (const QJsonValue& a :
         sql::all("SELECT email, name, response_status FROM calendar_attendees WHERE event_id = "
                  "? ORDER BY id",
                  {row.value("id").toInteger()})) {
        icalproperty* p = icalproperty_new_attendee(("mailto:" + a["email"].toString()).toUtf8().constData());
        if (const QString name = a["name"].toString(); !name.isEmpty())
            icalproperty_add_parameter(p, icalparameter_new_cn(name.toUtf8().constData()));
        const QString r = a["response_status"].toString();
        icalproperty_add_parameter(p, icalparameter_new_partstat(r == "accepted"   ? ICAL_PARTSTAT_ACCEPTED
                                                                 : r == "declined" ? ICAL_PARTSTAT_DECLINED
                                                                 : r == "tentative"
                                                                     ? ICAL_PARTSTAT_TENTATIVE
                                                                     : ICAL_PARTSTAT_NEEDSACTION));
        icalcomponent_add_property(ev, p);
    }
    if (row.value("reminder_enabled").toInt() == 1)
        for (const QJsonValue& m : arrayOf(row.value("reminder_minutes_before"))) {
            icalcomponent* alarm = icalcomponent_new_valarm();
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icalcomponent_add_property(
                alarm, icalproperty_new_description(row.value("title").toString().toUtf8().constData()));
            icaltriggertype trigger = icaltriggertype_from_int(0);
            trigger.duration = icaldurationtype_from_int(-60 * m.toInt());
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            icalcomponent_add_component(ev, alarm);
        }
    icalcomponent_add_component(cal, ev);
}
} // namespace

QByteArray write(const QString& calendarName, const QJsonArray& rows, const QString& organiserEmail,
                 const QList<DayEntry>& days) {
    icalcomponent* cal = icalcomponent_new_vcalendar();
    icalcomponent_add_property(cal, icalproperty_new_prodid("-//Norvy//Planner//EN"));
    icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal, icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(cal, icalproperty_new_method(ICAL_METHOD_PUBLISH));
    icalproperty* name = icalproperty_new_x(calendarName.toUtf8().constData());
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(cal, name);
    QSet<QString> zones;
    for (const QJsonValue& r : rows)
        if (r["all_day"].toInt() != 1) zones.insert(r["timezone"].toString());
    for (const QString& zone : zones)
        if (icalcomponent* definition = zoneDefinition(zone)) icalcomponent_add_component(cal, definition);
    const icaltimetype stamp = utcTime(QDateTime::currentDateTimeUtc());
    for (const QJsonValue& r : rows)
        addEvent(cal, r.toObject(), organiserEmail, stamp);
    for (const DayEntry& d : days) {
        icalcomponent* ev = icalcomponent_new_vevent();
        icalcomponent_add_property(ev, icalproperty_new_uid(d.uid.toUtf8().constData()));
        icalcomponent_add_property(ev, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(ev, icalproperty_new_summary(d.title.toUtf8().constData()));
        if (!d.description.isEmpty())
            icalcomponent_add_property(ev, icalproperty_new_description(d.description.toUtf8().constData()));
        icalcomponent_add_property(ev, icalproperty_new_dtstart(ical_time::date(d.first)));
        icalcomponent_add_property(ev, icalproperty_new_dtend(ical_time::date(d.last.addDays(1))));
        icalcomponent_add_property(ev, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        icalcomponent_add_component(cal, ev);
    }
    const QByteArray out(icalcomponent_as_ical_string(cal));
    icalcomponent_free(cal);
    return out;
}
} // namespace calendar_ics
