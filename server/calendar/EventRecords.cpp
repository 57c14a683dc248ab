/*
 * Checks, stores and reads calendar events, and expands repeating ones into single occurrences. A
 * form goes through validated, whose result is what insert and update write, with the attendees
 * going to a table of their own. Times are kept twice: as local text with a zone, for showing and
 * expanding, and as instants (starts_at, ends_at, recurs_until) that the range queries compare, so
 * both must be written together. event and between shape rows through toJson, which hides the
 * instants and turns stored text and 0/1 flags back into arrays and booleans; rowsBetween returns
 * the rows as stored.
 */
#include "EventRecords.h"

#include "EventRecurrence.h"
#include "EventTimes.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonDocument>
#include <QUuid>

namespace event_records {
namespace {
// The first entry of this list, of kVisibilities and of kColours is also the default for a field
// left empty, so the order matters: a new event is an "event", "private" and "#3b82f6".
const QStringList kTypes = {"event", "meeting", "appointment", "task", "reminder", "deadline", "call"};
const QStringList kPriorities = {"low", "medium", "high", "urgent"};
const QStringList kVisibilities = {"private", "team", "portfolio", "public"};
const QStringList kColours = {"#3b82f6", "#10b981", "#f59e0b", "#ef4444", "#8b5cf6", "#ec4899"};
// The largest value must stay within kLongestLeadMinutes in EventReminders.cpp, since sendDue
// looks no further ahead than that.
const QList<int> kReminderMinutes = {5, 15, 30, 60, 1440, 10080};
constexpr int kMaxAttendees = 100;

// Lists are stored in text columns as JSON, which arrayOf reads back.
QString compact(const QJsonArray& a) {
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}
// Takes a list either as a JSON array (from a form) or as JSON text (from a stored row). Null,
// malformed text and other types give an empty array, not an error.
QJsonArray arrayOf(const QJsonValue& v) {
    if (v.isArray()) return v.toArray();
    if (v.isString()) return QJsonDocument::fromJson(v.toString().toUtf8()).array();
    return {};
}

QJsonArray reminders(const QJsonValue& given, Validation& v) {
    QJsonArray out;
    for (const QJsonValue& m : arrayOf(given)) {
        // Text that is no number becomes 0 and any other unusable value becomes -1. Neither is an
        // offered time, so both are refused below.
        const int minutes = m.isString() ? m.toString().toInt() : m.toInt(-1);
        if (!kReminderMinutes.contains(minutes)) {
            v.reject("reminder_minutes_before", "Reminders are 5, 15, 30, 60, 1440 or 10080 minutes before.");
            return {};
        }
        if (!out.contains(minutes)) out.append(minutes);
    }
    return out;
}

// Accepts plain addresses or {email, name} objects. Addresses are trimmed and lowercased here
// because storeAttendees matches them exactly; of two entries with one address the first wins,
// along with its name.
QJsonArray attendees(const QJsonValue& given, Validation& v) {
    QJsonArray out;
    QStringList seen;
    const QJsonArray list = arrayOf(given);
    if (list.size() > kMaxAttendees) v.reject("attendees", "At most 100 attendees.");
    // The loop stops at the limit too, so an oversized list can't produce more than 100 address
    // errors.
    for (qsizetype i = 0; i < list.size() && i < kMaxAttendees; ++i) {
        const QJsonObject a = list[i].isString() ? QJsonObject{{"email", list[i]}} : list[i].toObject();
        const QString email = a.value("email").toString().trimmed().toLower();
        const QString name = a.value("name").toString().trimmed().left(255);
        // The error names the position counted from 0: a bad third entry is reported as
        // attendees.2.email.
        if (!Validation::isEmail(email) || email.size() > 255)
            v.reject(QStringLiteral("attendees.%1.email").arg(i), "The email must be a valid email address.");
        else if (!seen.contains(email)) {
            seen << email;
            out.append(QJsonObject{{"email", email}, {"name", name}});
        }
    }
    return out;
}

// The owner, a member of the portfolio it is shared with, or an attendee (by the account's
// e-mail); binds the user's id three times.
QString ownerSharedOrInvited() {
    // The outer brackets keep the ORs together when a caller joins this with AND, and the query
    // must call calendar_events "e". A private event stays hidden from portfolio members, but an
    // attendee sees it whatever its visibility.
    return "(e.user_id = ? OR (e.portfolio_id IN (SELECT m.portfolio_id FROM portfolio_members m WHERE "
           "m.user_id = ?) "
           "AND e.visibility IN ('team', 'portfolio', 'public')) OR EXISTS (SELECT 1 FROM calendar_attendees "
           "a JOIN "
           "users u ON u.id = ? WHERE a.event_id = e.id AND LOWER(a.email) = LOWER(u.email)))";
}
} // namespace

// An unknown portfolio and one the user doesn't belong to give the same 404, so the answer doesn't
// reveal which it was.
void requireMember(qint64 userId, qint64 portfolioId) {
    if (!sql::one("SELECT 1 FROM portfolio_members WHERE portfolio_id = ? AND user_id = ?",
                  {portfolioId, userId}))
        throw HttpError{404, "Portfolio not found", {}};
}

// Builds the full set of columns under fixed names, so unknown keys in the body never reach the
// SQL that insert and update assemble. Most problems are gathered in v and reported together by
// check.
QJsonObject validated(const QJsonObject& body, qint64 userId, const QJsonObject& current) {
    const bool creating = current.isEmpty();
    // An edit starts from what is stored: fields left out keep their values.
    QJsonObject merged = current;
    // The stored row keeps lists and the rule as text. They are put into the form's shape first,
    // so stored and newly sent values pass through the same checks. A new event starts with empty
    // ones.
    merged.insert("reminder_minutes_before", arrayOf(current.value("reminder_minutes_before")));
    merged.insert("recurrence", event_recurrence::describe(current.value("recurrence_rule").toString()));
    merged.insert("recurrence_exceptions", arrayOf(current.value("recurrence_exceptions")));
    // A sent field replaces the stored one whole: a recurrence with only a frequency drops the old
    // interval, days and end.
    for (auto it = body.begin(); it != body.end(); ++it)
        merged.insert(it.key(), it.value());
    Validation v(merged);
    QJsonObject out;
    out.insert("title", v.required("title"));
    out.insert("location", v.text("location"));
    // A call link is opened by whoever reads the event (and by calendars reading the feed): web addresses
    // only.
    const QString link = v.text("meeting_url");
    if (!link.isEmpty() && !link.startsWith("https://", Qt::CaseInsensitive) &&
        !link.startsWith("http://", Qt::CaseInsensitive))
        v.reject("meeting_url", "The meeting_url must be a web address starting with https://.");
    out.insert("meeting_url", link);
    out.insert("description", v.text("description", Validation::kLongText));
    // A missing or empty choice takes the first allowed value, which is also filled in when oneOf
    // yields nothing.
    const auto oneOr = [&](const char* field, const QStringList& allowed) {
        const QString value = v.has(field) && !merged.value(field).toString().isEmpty()
                                  ? v.oneOf(field, allowed)
                                  : allowed.first();
        out.insert(field, value.isEmpty() ? allowed.first() : value);
    };
    oneOr("event_type", kTypes);
    // Listed again with medium in front, because oneOr uses the first entry as the default.
    oneOr("priority", {"medium", "low", "high", "urgent"});
    oneOr("visibility", kVisibilities);
    oneOr("color", kColours);
    // The zone is settled before the dates because both are parsed in it.
    const QString zoneName = v.text("timezone").isEmpty() ? event_times::kDefaultZone : v.text("timezone");
    if (!QTimeZone(zoneName.toUtf8()).isValid())
        v.reject("timezone", "The timezone is not a known time zone.");
    const QTimeZone zone = event_times::zone(zoneName);
    out.insert("timezone", QString::fromUtf8(zone.id()));
    const bool allDay = v.boolean("all_day").value_or(false);
    out.insert("all_day", allDay ? 1 : 0);
    out.insert("reminder_enabled", v.boolean("reminder_enabled").value_or(true) ? 1 : 0);
    out.insert("reminder_minutes_before", compact(merged.contains("reminder_minutes_before")
                                                      ? reminders(merged.value("reminder_minutes_before"), v)
                                                      : QJsonArray{15, 60}));
    // Attendees are not part of the stored row, so they are read from the body alone. An edit that
    // leaves them out produces no "attendees" key and update keeps the list; an edit that sends an
    // empty list removes everyone.
    if (creating || body.contains("attendees"))
        out.insert("attendees", attendees(body.value("attendees"), v));

    const QString startText = v.required("start_datetime", 40);
    // Only text that was given is parsed, so a missing start isn't also reported as badly written.
    auto start = startText.isEmpty() ? std::nullopt : event_times::parseLocal(startText, zone);
    if (!startText.isEmpty() && !start)
        v.reject("start_datetime", "The start_datetime must be a date and time (YYYY-MM-DDTHH:MM).");
    const QString endText = v.text("end_datetime", 40);
    auto end = endText.isEmpty() ? std::nullopt : event_times::parseLocal(endText, zone);
    if (!endText.isEmpty() && !end)
        v.reject("end_datetime", "The end_datetime must be a date and time (YYYY-MM-DDTHH:MM).");
    // The end is exclusive. From 10 May, an end of 12 May 00:00 stays as it is, and 12 May 09:00
    // becomes 13 May 00:00. With no end, or one not on a later day, the event ends on 11 May
    // 00:00.
    if (start && allDay) {
        // A day's event runs from its midnight to the next day's (or past the last day given).
        start->setTime(QTime(0, 0));
        QDateTime next(start->date().addDays(1), QTime(0, 0), zone);
        if (end && end->date() > start->date())
            next = QDateTime(end->date().addDays(end->time() == QTime(0, 0) ? 0 : 1), QTime(0, 0), zone);
        end = next;
    }
    // An end equal to the start is accepted, giving an event of no length.
    if (start && end && *end < *start)
        v.reject("end_datetime", "The end_datetime must not be before the start.");

    QJsonObject errors;
    // ruleOf reports into its own object; the first message for each field is carried over to v.
    const QString rule = event_recurrence::ruleOf(merged.value("recurrence").toObject(), errors);
    for (auto it = errors.begin(); it != errors.end(); ++it)
        v.reject(it.key(), it.value().toArray().first().toString());
    QJsonArray skipped;
    for (const QJsonValue& d : arrayOf(merged.value("recurrence_exceptions"))) {
        const QDate day = QDate::fromString(d.toString(), "yyyy-MM-dd");
        if (!day.isValid())
            v.reject("recurrence_exceptions", "Skipped dates are written YYYY-MM-DD.");
        else if (!skipped.contains(day.toString("yyyy-MM-dd")))
            skipped.append(day.toString("yyyy-MM-dd"));
    }
    // On an edit a stored portfolio is in merged as well, so membership is checked again even when
    // the body doesn't mention it. requireMember throws at once, ahead of the errors gathered in
    // v.
    if (v.has("portfolio_id")) {
        const auto pid = v.integer("portfolio_id", 1, std::numeric_limits<qint64>::max());
        if (pid) requireMember(userId, *pid);
        out.insert("portfolio_id", pid ? QJsonValue(*pid) : QJsonValue());
    } else if (creating) {
        out.insert("portfolio_id", QJsonValue());
    }
    // Must come before start is dereferenced below: a start that is missing or can't be read has
    // been rejected by now, and check throws.
    v.check();

    // An event without an end counts as one hour in ends_at, so 09:00 occupies the range up to
    // 10:00, while end_datetime stays null.
    const QDateTime endOrHour = end ? *end : start->addSecs(3600);
    out.insert("start_datetime", event_times::localText(*start));
    out.insert("end_datetime", end ? QJsonValue(event_times::localText(*end)) : QJsonValue());
    out.insert("starts_at", clock_text::at(*start));
    out.insert("ends_at", clock_text::at(endOrHour));
    out.insert("recurrence_rule", rule);
    out.insert("recurrence_exceptions", compact(skipped));
    // The instant after which the event can no longer occur. Daily from 1 May, 09:00 to 10:00,
    // three times: the last start is 3 May 09:00, so this is 3 May 10:00. It stays null for a rule
    // without an end, which the range queries read as still running. Skipped dates don't shorten
    // it.
    QJsonValue until;
    if (!rule.isEmpty()) {
        if (const auto last = event_recurrence::lastStart(rule, *start))
            until = clock_text::at(last->addSecs(start->secsTo(endOrHour)));
    } else {
        until = clock_text::at(endOrHour);
    }
    out.insert("recurs_until", until);
    return out;
}

namespace {
// Makes the stored attendees match the list. Rows for people who stay are updated in place, which
// keeps their response_status and their place in toJson's order by id; the rest are added or
// deleted.
void storeAttendees(qint64 eventId, const QJsonArray& list) {
    QStringList kept;
    for (const QJsonValue& a : list) {
        const QString email = a["email"].toString();
        kept << email;
        // Links the attendee to an account when one has this address; the lookup relies on the
        // address being lowercase already.
        const QVariant user = sql::scalar("SELECT id FROM users WHERE LOWER(email) = ?", {email});
        if (sql::one("SELECT 1 FROM calendar_attendees WHERE event_id = ? AND email = ?", {eventId, email}))
            sql::run("UPDATE calendar_attendees SET name = ?, user_id = ? WHERE event_id = ? AND email = ?",
                     {a["name"].toString(), user, eventId, email});
        else
            sql::insert("INSERT INTO calendar_attendees (event_id, email, name, user_id) VALUES (?, ?, ?, ?)",
                        {eventId, email, a["name"].toString(), user});
    }
    for (const QJsonValue& a : sql::all("SELECT email FROM calendar_attendees WHERE event_id = ?", {eventId}))
        if (!kept.contains(a["email"].toString()))
            sql::run("DELETE FROM calendar_attendees WHERE event_id = ? AND email = ?",
                     {eventId, a["email"].toString()});
}
} // namespace

// The keys of fields become column names in the statement, so fields must come from validated and
// not straight from a request. The uid is made here, once, and is not among the fields validated
// returns, so edits keep it.
qint64 insert(qint64 userId, const QJsonObject& fields) {
    const QString now = clock_text::now();
    QStringList columns{"user_id", "uid", "created_at", "updated_at"};
    QVariantList values{userId, QUuid::createUuid().toString(QUuid::WithoutBraces) + "@norvy", now, now};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == "attendees") continue;
        columns << it.key(); // from the fixed field list
        values << it.value().toVariant();
    }
    const qint64 id = sql::insert(QStringLiteral("INSERT INTO calendar_events (%1) VALUES (%2)")
                                      .arg(columns.join(", "), QStringList(columns.size(), "?").join(", ")),
                                  values);
    storeAttendees(id, fields.value("attendees").toArray());
    return id;
}

// Raises sequence and updated_at with every edit. The new updated_at also matters to sendDue,
// which sends no reminder that fell due before it. Ownership is not checked here; owned does that.
void update(qint64 eventId, const QJsonObject& fields) {
    QStringList sets{"updated_at = ?", "sequence = sequence + 1"};
    QVariantList values{clock_text::now()};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == "attendees") continue;
        sets << it.key() + " = ?";
        values << it.value().toVariant();
    }
    // Bound last, to match the placeholder in the WHERE clause after those of the SET list.
    values << eventId;
    sql::run("UPDATE calendar_events SET " + sets.join(", ") + " WHERE id = ?", values);
    if (fields.contains("attendees")) storeAttendees(eventId, fields.value("attendees").toArray());
}

// Someone else's event gives the same 404 as one that doesn't exist.
QJsonObject owned(qint64 userId, qint64 eventId) {
    const auto row =
        sql::one("SELECT * FROM calendar_events WHERE id = ? AND user_id = ?", {eventId, userId});
    if (!row) throw HttpError{404, "Event not found", {}};
    return *row;
}

// The new list is built from the row passed in, so that row must be current or dates skipped since
// it was read are lost. The day is the occurrence's local date in the event's zone, which is what
// occurrences compares.
void skipDate(qint64 eventId, const QJsonObject& row, const QDate& day) {
    QJsonArray skipped = arrayOf(row.value("recurrence_exceptions"));
    const QString text = day.toString("yyyy-MM-dd");
    if (!skipped.contains(text)) skipped.append(text);
    sql::run("UPDATE calendar_events SET recurrence_exceptions = ?, sequence = sequence + 1, updated_at = ? "
             "WHERE id = ?",
             {compact(skipped), clock_text::now(), eventId});
}

void remove(qint64 eventId) {
    sql::run("DELETE FROM calendar_events WHERE id = ?", {eventId});
}

// Also records the answering account, so an invitation made before that account was linked becomes
// tied to it. The response is stored as given; its values must be checked beforehand.
bool answer(qint64 eventId, qint64 userId, const QString& email, const QString& response) {
    return sql::run("UPDATE calendar_attendees SET response_status = ?, user_id = ? WHERE event_id = ? AND "
                    "LOWER(email) "
                    "= ?",
                    {response, userId, eventId, email.toLower()})
               .numRowsAffected() == 1;
}

void addComment(qint64 eventId, qint64 userId, const QString& body) {
    sql::insert("INSERT INTO calendar_comments (event_id, user_id, body, created_at) VALUES (?, ?, ?, ?)",
                {eventId, userId, body, clock_text::now()});
}

QJsonObject toJson(const QJsonObject& row, qint64 viewerId) {
    QJsonObject out = row;
    // Everything else in the row is passed on, so a new column appears in the output unless it is
    // added to this list.
    for (const char* internal : {"starts_at", "ends_at", "recurs_until", "recurrence_rule"})
        out.remove(internal);
    out.insert("all_day", row.value("all_day").toInt() == 1);
    out.insert("reminder_enabled", row.value("reminder_enabled").toInt() == 1);
    out.insert("reminder_minutes_before", arrayOf(row.value("reminder_minutes_before")));
    out.insert("recurrence", event_recurrence::describe(row.value("recurrence_rule").toString()));
    out.insert("recurrence_exceptions", arrayOf(row.value("recurrence_exceptions")));
    out.insert("is_recurring", !row.value("recurrence_rule").toString().isEmpty());
    // Being able to see an event is not enough to change it: only the owner gets true.
    out.insert("editable", row.value("user_id").toInteger() == viewerId);
    out.insert("attendees",
               sql::all("SELECT email, name, response_status FROM calendar_attendees WHERE event_id = "
                        "? ORDER BY id",
                        {row.value("id").toInteger()}));
    return out;
}

// The four binds are the event's id and then the user's id three times for ownerSharedOrInvited. A
// comment whose author no longer has a users row is still listed, with a null author.
QJsonObject event(qint64 userId, qint64 eventId) {
    const auto row =
        sql::one("SELECT e.* FROM calendar_events e WHERE e.id = ? AND " + ownerSharedOrInvited(),
                 {eventId, userId, userId, userId});
    if (!row) throw HttpError{404, "Event not found", {}};
    QJsonObject out = toJson(*row, userId);
    out.insert("comments",
               sql::all("SELECT c.id, c.body, c.created_at, (SELECT u.first_name || ' ' || u.last_name "
                        "FROM users u WHERE u.id = c.user_id) AS author FROM calendar_comments c WHERE "
                        "c.event_id = ? ORDER BY c.id",
                        {eventId}));
    return out;
}

// Both ends are exclusive: an event that ends exactly at from or starts exactly at to is left out.
// A series is matched by its whole span, so it may have no occurrence inside the range.
QJsonArray rowsBetween(qint64 userId, const QDateTime& from, const QDateTime& to) {
    return sql::all(
        "SELECT * FROM calendar_events WHERE user_id = ? AND starts_at < ? AND (recurs_until IS NULL OR "
        "recurs_until > ?) ORDER BY starts_at, id",
        {userId, clock_text::at(to), clock_text::at(from)});
}

// A portfolioId of 0 or less means the user's own events only. The order of binds must follow the
// placeholders: user, portfolio if there is one, to, from.
QJsonArray between(qint64 userId, qint64 portfolioId, const QDateTime& from, const QDateTime& to) {
    QString sharing = "e.user_id = ?";
    QVariantList binds{userId};
    if (portfolioId > 0) {
        requireMember(userId, portfolioId);
        sharing =
            "(e.user_id = ? OR (e.portfolio_id = ? AND e.visibility IN ('team', 'portfolio', 'public')))";
        binds << portfolioId;
    }
    binds << clock_text::at(to) << clock_text::at(from);
    const QJsonArray rows =
        sql::all("SELECT e.* FROM calendar_events e WHERE " + sharing +
                     " AND e.starts_at < ? AND (e.recurs_until IS NULL OR e.recurs_until > ?) "
                     "ORDER BY e.starts_at, e.id",
                 binds);
    QList<std::pair<QDateTime, QJsonObject>> found;
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        // Shaped once per row, before expansion, so the attendee query in toJson runs once for a
        // series and not for each occurrence.
        const QJsonObject shaped = toJson(row, userId);
        const QString rule = row.value("recurrence_rule").toString();
        const QTimeZone zone = event_times::zone(row.value("timezone").toString());
        const QDateTime start = *event_times::parseLocal(row.value("start_datetime").toString(), zone);
        // Taken from ends_at and not end_datetime, so an event without an end still has its one
        // hour of length.
        const QDateTime endOrHour = QDateTime::fromString(row.value("ends_at").toString(), Qt::ISODateWithMs);
        const qint64 length = start.secsTo(endOrHour);
        if (rule.isEmpty()) {
            found.append({start, shaped});
            continue;
        }
        QList<QDate> skipped;
        for (const QJsonValue& d : shaped.value("recurrence_exceptions").toArray())
            skipped << QDate::fromString(d.toString(), "yyyy-MM-dd");
        const bool hasEnd = !row.value("end_datetime").isNull();
        for (const QDateTime& at : event_recurrence::occurrences(rule, start, length, skipped, from, to)) {
            // Each occurrence is a copy of the series with its own times. The series' start is
            // kept beside them, and occurrence_date is the local date that skipDate expects.
            // Events that don't repeat carry neither field.
            QJsonObject one = shaped;
            one.insert("series_start_datetime", shaped.value("start_datetime"));
            one.insert("start_datetime", event_times::localText(at));
            one.insert("end_datetime",
                       hasEnd ? QJsonValue(event_times::localText(at.addSecs(length))) : QJsonValue());
            one.insert("occurrence_date", at.date().toString("yyyy-MM-dd"));
            found.append({at, one});
        }
    }
    // Sorted by instant, since events may be in different zones and occurrences of several series
    // interleave. The stable sort leaves equal starts in the order they were collected.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QJsonArray out;
    for (const auto& [at, one] : found)
        out.append(one);
    return out;
}
} // namespace event_records
