#pragma once
#include "ServiceResult.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// A call's outcome read once, as a screen needs it: the payload, or the
// refusal. A failed call, a reply whose `success` is false (at the top or
// inside `data`) and a reply that is not an object all end up as `error`; a
// refusal keeps its HTTP status and what its `errors` said, so a form shows
// each field's message beside that field.
struct Reply {
    bool ok = false;
    int status = 0;                  // the HTTP status; 0 when the service never answered
    QString error;                   // banner text when !ok (empty when a refusal said nothing)
    QJsonObject payload;             // `data` when it is an object, else an object `message`, else the reply
    QJsonObject raw;                 // the whole reply, a refusal's parsed body too
    QJsonObject fieldErrors;         // field -> message or messages, from `errors`
    QStringList requiredPermissions; // errors.required_permissions, as a list
    QString errorCode;               // errors.error_code
    QByteArray file;                 // a download's bytes
    explicit operator bool() const { return ok; }
    // The call itself failed (no answer, or a failure status), as against an
    // answered reply whose `success` is false.
    bool failedCall() const { return !ok && (status < 200 || status >= 300); }
    // The service said `success` true (not only "not false"): what saves wait for.
    bool confirmed() const { return ok && raw.value("success").toBool(); }

    // The banner text of a refusal: its own message, else the screen's fallback.
    QString errorOr(const QString& fallback) const { return error.isEmpty() ? fallback : error; }
    // The same reply, a refusal that said nothing given the screen's fallback text.
    Reply withFallback(const QString& fallback) const {
        Reply r = *this;
        if (!r.ok) r.error = errorOr(fallback);
        return r;
    }
    // One field of the payload as the service's readers find it: of an object
    // `message` first, else of an object `data`.
    QJsonValue field(const QString& name) const;

    static Reply read(const ServiceResult& result, const QString& fallback = {});
    // The transport's callback that reads the reply once and hands it on.
    static ServiceCallback reader(const QString& fallback, std::function<void(const Reply&)> done);
    static ServiceCallback reader(std::function<void(const Reply&)> done) {
        return reader({}, std::move(done));
    }
    // The list under the first of keys found in the payload (or the payload's
    // own `data` array); an empty array when none.
    QJsonArray list(const QStringList& keys) const;
    // The total behind a paged list: pagination.total, else total, else count, else the rows.
    qint64 total(qsizetype rowsShown) const;
    int pages(int limit, qsizetype rowsShown) const;
};

using ReplyCallback = std::function<void(const Reply&)>;
