#pragma once
#include <QDateTime>
#include <QString>

// Time stamps are stored as UTC ISO-8601 text, which sorts and compares as text.
namespace clock_text {
inline QString at(const QDateTime& t) {
    return t.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
}
inline QString now() {
    return at(QDateTime::currentDateTimeUtc());
}
inline QString inSeconds(qint64 s) {
    return at(QDateTime::currentDateTimeUtc().addSecs(s));
}
} // namespace clock_text
