/*
 * Translates between the form's recurrence object and the stored rule text, and works out the
 * dates a rule produces. ruleOf writes the text and describe reads it back. occurrences and
 * lastStart both step through a rule with walk, which leaves the calendar arithmetic to libical
 * and hands each start to a callback that decides when to stop.
 */
#include "EventRecurrence.h"

#include "IcalTime.h"
#include <QTimeZone>

namespace event_recurrence {
namespace {
// Sunday first: ruleOf uses these positions to sort the chosen days.
const QStringList kDays = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// Reads the fields as wall-clock time in the event's zone, so a 09:00 event stays at 09:00 when
// the clocks change.
QDateTime fromIcal(const icaltimetype& t, const QTimeZone& zone) {
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), zone);
}

// Walks the occurrences in order until `each` answers false.
template <typename Each> void walk(const QString& rule, const QDateTime& firstStart, Each each) {
    // A rule libical can't read comes back as ICAL_NO_RECURRENCE, and the callback is then never
    // called.
    const icalrecurrencetype r = icalrecurrencetype_from_string(rule.toUtf8().constData());
    if (r.freq == ICAL_NO_RECURRENCE) return;
    icalrecur_iterator* it = icalrecur_iterator_new(r, ical_time::local(firstStart));
    if (!it) return;
    // A null time marks the end of a limited rule. For an endless one the callback has to stop the
    // loop: occurrences does so at its range's end, and lastStart turns such rules away
    // beforehand.
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it))
        if (!each(fromIcal(t, firstStart.timeZone()))) break;
    icalrecur_iterator_free(it);
}
} // namespace

// Weekly, interval 2, days WE and MO, count 10 gives
// "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=10". Some errors still let a rule be returned, so the
// caller must look at errors before using it.
QString ruleOf(const QJsonObject& recurrence, QJsonObject& errors) {
    if (recurrence.isEmpty() || recurrence.value("frequency").toString().isEmpty()) return {};
    const QString frequency = recurrence.value("frequency").toString();
    const QHash<QString, QString> freqs = {{"daily", "DAILY"}, {"weekly", "WEEKLY"}, {"monthly", "MONTHLY"}};
    if (!freqs.contains(frequency)) {
        errors.insert("recurrence.frequency", QJsonArray{"The frequency must be daily, weekly or monthly."});
        return {};
    }
    QStringList parts{"FREQ=" + freqs.value(frequency)};
    // An interval of 1 is the rule format's default and is not written; describe puts it back.
    const int interval = recurrence.value("interval").toInt(1);
    if (interval < 1 || interval > 99)
        errors.insert("recurrence.interval", QJsonArray{"The interval must be between 1 and 99."});
    else if (interval > 1)
        parts << QStringLiteral("INTERVAL=%1").arg(interval);
    const QJsonArray byDay = recurrence.value("by_day").toArray();
    if (!byDay.isEmpty()) {
        QStringList days;
        for (const QJsonValue& d : byDay) {
            const QString day = d.toString().toUpper();
            if (!kDays.contains(day)) {
                errors.insert("recurrence.by_day",
                              QJsonArray{"Days are written SU, MO, TU, WE, TH, FR, SA."});
                return {};
            }
            if (!days.contains(day)) days << day;
        }
        if (frequency != "weekly")
            errors.insert("recurrence.by_day", QJsonArray{"Days are chosen for weekly events."});
        // In the week's order, as calendars write them.
        std::sort(days.begin(), days.end(),
                  [](const QString& a, const QString& b) { return kDays.indexOf(a) < kDays.indexOf(b); });
        parts << "BYDAY=" + days.join(',');
    }
    const QString until = recurrence.value("until").toString();
    const int count = recurrence.value("count").toInt(0);
    if (!until.isEmpty() && count > 0)
        errors.insert("recurrence.until", QJsonArray{"Give an end date or a number of times, not both."});
    // The end date is included: the limit is the last second of that day in local time, so an
    // 18:00 event on 31 March still occurs with until 2027-03-31.
    if (!until.isEmpty()) {
        const QDate d = QDate::fromString(until, "yyyy-MM-dd");
        if (!d.isValid())
            errors.insert("recurrence.until", QJsonArray{"The end date must be YYYY-MM-DD."});
        else
            parts << "UNTIL=" + d.toString("yyyyMMdd") + "T235959";
    }
    // A count that is present but zero, null or not a number is refused; leaving the key out means
    // no limit by number.
    if (recurrence.contains("count") && (count < 1 || count > 1000))
        errors.insert("recurrence.count", QJsonArray{"The number of times must be between 1 and 1000."});
    else if (count > 0)
        parts << QStringLiteral("COUNT=%1").arg(count);
    return parts.join(';');
}

QJsonObject describe(const QString& rule) {
    if (rule.isEmpty()) return {};
    QJsonObject out;
    // Parts with other names are passed over. UNTIL keeps just its date: "20270331T235959" becomes
    // "2027-03-31".
    for (const QString& part : rule.split(';')) {
        const QString key = part.section('=', 0, 0), value = part.section('=', 1);
        if (key == "FREQ")
            out.insert("frequency", value.toLower());
        else if (key == "INTERVAL")
            out.insert("interval", value.toInt());
        else if (key == "BYDAY")
            out.insert("by_day", QJsonArray::fromStringList(value.split(',')));
        else if (key == "COUNT")
            out.insert("count", value.toInt());
        else if (key == "UNTIL")
            out.insert("until", QDate::fromString(value.left(8), "yyyyMMdd").toString("yyyy-MM-dd"));
    }
    if (!out.contains("interval")) out.insert("interval", 1);
    return out;
}

QList<QDateTime> occurrences(const QString& rule, const QDateTime& firstStart, qint64 lengthSeconds,
                             const QList<QDate>& skipped, const QDateTime& from, const QDateTime& to,
                             int most) {
    QList<QDateTime> out;
    walk(rule, firstStart, [&](const QDateTime& start) {
        // Starts come in order, so the first one at or past to ends the walk. Only starts that
        // were kept count towards most.
        if (start >= to || int(out.size()) >= most) return false;
        // A length of at least one second lets an event of no length that starts exactly at from
        // be included. Skipping happens after the rule has counted: COUNT=3 with one date skipped
        // leaves two occurrences.
        if (start.addSecs(std::max<qint64>(lengthSeconds, 1)) > from && !skipped.contains(start.date()))
            out << start;
        return true;
    });
    return out;
}

// Walks the whole rule and keeps the latest start; without COUNT or UNTIL there is no last one to
// find. If the rule yields nothing, firstStart is the answer.
std::optional<QDateTime> lastStart(const QString& rule, const QDateTime& firstStart) {
    if (!rule.contains("COUNT=") && !rule.contains("UNTIL=")) return std::nullopt;
    QDateTime last = firstStart;
    walk(rule, firstStart, [&](const QDateTime& start) {
        last = start;
        return true;
    });
    return last;
}
} // namespace event_recurrence
