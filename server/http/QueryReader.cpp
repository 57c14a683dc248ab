#include "QueryReader.h"

#include <limits>

namespace {
QJsonObject valuesOf(const Request& request) {
    QJsonObject values;
    for (const auto& [key, value] : request.query.queryItems(QUrl::FullyDecoded))
        if (!value.trimmed().isEmpty()) values.insert(key, value.trimmed());
    return values;
}
} // namespace

QueryReader::QueryReader(const Request& request) : values_(valuesOf(request)), fields_(values_) {}

std::optional<qint64> QueryReader::id(const QString& key) {
    return integer(key, 1, std::numeric_limits<qint64>::max());
}

std::optional<qint64> QueryReader::integer(const QString& key, qint64 minimum, qint64 maximum) {
    return fields_.integer(key, minimum, maximum);
}

std::optional<QDate> QueryReader::date(const QString& key) {
    return fields_.date(key);
}

QString QueryReader::oneOf(const QString& key, const QStringList& allowed) {
    if (values_.contains(key)) values_.insert(key, values_.value(key).toString().toLower());
    return fields_.oneOf(key, allowed);
}

std::optional<bool> QueryReader::flag(const QString& key) {
    return fields_.boolean(key);
}

QString QueryReader::text(const QString& key, int maxLength) {
    return fields_.text(key, maxLength);
}
