#include "EventTimes.h"

namespace event_times {

QTimeZone zone(const QString& name) {
    const QTimeZone z(name.toUtf8());
    return z.isValid() ? z : QTimeZone(kDefaultZone.toUtf8());
}

std::optional<QDateTime> parseLocal(const QString& text, const QTimeZone& zone) {
    QString t = text.trimmed();
    t.replace(' ', 'T');
    if (t.endsWith('Z') || t.contains('+')) { // an instant: shown in the event's zone
        const QDateTime instant = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!instant.isValid()) return std::nullopt;
        return instant.toTimeZone(zone);
    }
    for (const char* format : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm", "yyyy-MM-dd"}) {
        QDateTime local = QDateTime::fromString(t.left(QString(format).size()), QString::fromLatin1(format));
        if (local.isValid() && t.size() == QString(format).size()) {
            local.setTimeZone(zone);
            return local;
        }
    }
    return std::nullopt;
}

QString localText(const QDateTime& local) {
    return local.toString("yyyy-MM-ddTHH:mm:ss");
}
} // namespace event_times
