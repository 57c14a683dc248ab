#include "FeedSources.h"

#include <QHash>
#include <mutex>

namespace feed_sources {
namespace {
std::mutex& lock() {
    static std::mutex m;
    return m;
}
QHash<QString, Source>& sources() {
    static QHash<QString, Source> s;
    return s;
}
} // namespace

void add(const QString& name, Source source) {
    const std::lock_guard guard(lock());
    sources().insert(name, std::move(source));
}

QList<calendar_ics::DayEntry> collect(qint64 userId, const QStringList& names, const QDate& from,
                                      const QDate& to) {
    QList<Source> chosen;
    {
        const std::lock_guard guard(lock());
        for (const QString& name : names)
            if (sources().contains(name)) chosen << sources().value(name);
    }
    QList<calendar_ics::DayEntry> out;
    for (const Source& source : chosen)
        out << source(userId, from, to);
    return out;
}
} // namespace feed_sources
