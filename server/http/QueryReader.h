#pragma once
#include "Request.h"
#include "Validation.h"

#include <QDate>
#include <QJsonObject>
#include <optional>

// Reads a request's query string key by key as Validation reads a body, gathering the errors into
// one 422 naming the keys: ids, whole numbers in a range, dates (YYYY-MM-DD), one of a list, flags.
// A missing or empty key reads as nothing.
class QueryReader {
public:
    explicit QueryReader(const Request& request);

    // A record's id (a whole number from 1).
    std::optional<qint64> id(const QString& key);
    std::optional<qint64> integer(const QString& key, qint64 minimum, qint64 maximum);
    std::optional<QDate> date(const QString& key);
    // One of the allowed values, compared in lower case; "" when missing or refused.
    QString oneOf(const QString& key, const QStringList& allowed);
    std::optional<bool> flag(const QString& key);
    QString text(const QString& key, int maxLength = Validation::kShortText);

    void reject(const QString& key, const QString& message) { fields_.reject(key, message); }
    bool hasErrors() const { return fields_.hasErrors(); }
    // Throws the 422 when any key failed.
    void check() const { fields_.check(); }

private:
    QJsonObject values_;
    Validation fields_;
};
