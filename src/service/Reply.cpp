#include "Reply.h"

#include "Envelope.h"

namespace {
// What a refusal's `errors` names: the fields apart from the machine-readable details.
void readErrors(Reply& r) {
    const QJsonValue errors = r.raw.value("errors");
    if (!errors.isObject()) return;
    r.fieldErrors = errors.toObject();
    const QJsonValue required = r.fieldErrors.take("required_permissions");
    if (required.isArray())
        for (const QJsonValue& key : required.toArray())
            r.requiredPermissions.append(key.toString());
    else if (required.isString())
        r.requiredPermissions = required.toString().split(',', Qt::SkipEmptyParts);
    for (QString& key : r.requiredPermissions)
        key = key.trimmed();
    r.errorCode = r.fieldErrors.take("error_code").toString();
}
} // namespace

Reply Reply::read(const ServiceResult& result, const QString& fallback) {
    Reply r;
    r.status = result.status;
    // A reply that is a bare list is read as the payload's list.
    r.raw = result.body.isArray() ? QJsonObject{{"data", result.body}} : result.envelope();
    readErrors(r);
    if (!result.ok) {
        r.error = envelope::normaliseError(result.error);
        return r;
    }
    const QJsonObject data = r.raw.value("data").toObject();
    auto failure = [&](const QJsonObject& holder) {
        const QJsonValue said = holder.value("message");
        const QString m = said.isObject() ? said.toObject().value("message").toString() : said.toString();
        r.error = m.isEmpty() ? fallback : m;
        return r;
    };
    if (!result.body.isObject() && !result.body.isArray()) return failure({});
    if (r.raw.contains("success") && !r.raw.value("success").toBool(true)) return failure(r.raw);
    if (data.contains("success") && !data.value("success").toBool(true)) return failure(data);
    r.ok = true;
    r.payload = r.raw.value("data").isObject()      ? data
                : r.raw.value("message").isObject() ? r.raw.value("message").toObject()
                                                    : r.raw;
    return r;
}

QJsonValue Reply::field(const QString& name) const {
    return envelope::payloadField(raw, name);
}

QJsonArray Reply::list(const QStringList& keys) const {
    for (const QString& key : keys)
        if (payload.value(key).isArray()) return payload.value(key).toArray();
    if (raw.value("data").isArray()) return raw.value("data").toArray();
    return {};
}

qint64 Reply::total(qsizetype rowsShown) const {
    const QJsonObject pagination = payload.value("pagination").toObject();
    for (const QJsonValue& v : {pagination.value("total"), payload.value("total"), payload.value("count")})
        if (v.isDouble()) return v.toInteger();
    return rowsShown;
}

int Reply::pages(int limit, qsizetype rowsShown) const {
    const QJsonObject pagination = payload.value("pagination").toObject();
    for (const QJsonValue& v :
         {pagination.value("pages"), pagination.value("last_page"), pagination.value("total_pages")})
        if (v.isDouble() && v.toInteger() > 0) return int(v.toInteger());
    const qint64 t = total(rowsShown);
    return limit > 0 ? int(std::max<qint64>(1, (t + limit - 1) / limit)) : 1;
}

ServiceCallback Reply::reader(const QString& fallback, std::function<void(const Reply&)> done) {
    return [fallback, done = std::move(done)](const ServiceResult& r) { done(Reply::read(r, fallback)); };
}
