#pragma once
#include "ServiceResult.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// A call's outcome read once, as a screen needs it: the payload, or the text
// to show. A failed call, a reply whose `success` is false (at the top or
// inside `data`) and a reply that is not an object all end up as `error`.
struct Reply {
    bool ok = false;
    int status = 0;
    QString error;       // banner text when !ok
    QJsonObject payload; // `data` when it is an object, else an object `message`, else the reply
    QJsonObject raw;     // the whole reply
    explicit operator bool() const { return ok; }

    static Reply read(const ServiceResult& result, const QString& fallback);
    // The transport's callback that reads the reply once and hands it on.
    static ServiceCallback reader(const QString& fallback, std::function<void(const Reply&)> done);
    // The list under the first of keys found in the payload (or the payload's
    // own `data` array); an empty array when none.
    QJsonArray list(const QStringList& keys) const;
    // The total behind a paged list: pagination.total, else total, else count, else the rows.
    qint64 total(qsizetype rowsShown) const;
    int pages(int limit, qsizetype rowsShown) const;
};

using ReplyCallback = std::function<void(const Reply&)>;
