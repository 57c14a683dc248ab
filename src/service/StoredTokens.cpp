#include "StoredTokens.h"

#include "core/LocalStore.h"

#include <QJsonDocument>

namespace stored_tokens {
namespace {
QJsonObject storedObject(const LocalStore& store) {
    const QJsonValue v = store.json("tokens");
    return v.isObject() ? v.toObject() : QJsonObject{};
}
QString text(const QJsonValue& v) {
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}
} // namespace

QJsonObject tokenSet(const LocalStore& store) {
    const QJsonObject stored = storedObject(store);
    if (stored.contains("access_token")) return stored;
    const QJsonObject inner = stored.value("tokens").toObject();
    if (!inner.isEmpty()) return inner;
    const QJsonObject message = stored.value("message").toObject();
    if (message.contains("access_token")) return message;
    return {};
}

QString refreshToken(const LocalStore& store) {
    const QJsonObject stored = storedObject(store);
    const QJsonObject message = stored.value("message").toObject();
    for (const QJsonObject& o :
         {stored, stored.value("tokens").toObject(), message, message.value("tokens").toObject()}) {
        const QString t = o.value("refresh_token").toString();
        if (!t.isEmpty()) return t;
    }
    return store.value("refresh_token");
}

QString scheme(const QString& tokenType) {
    QString s = tokenType.trimmed();
    if (s.endsWith(':')) s.chop(1);
    return s.isEmpty() ? QStringLiteral("Bearer") : s;
}

void storeRenewed(LocalStore& store, QJsonObject set) {
    if (set.value("token_type").toString().isEmpty()) set.insert("token_type", "Bearer");
    store.setJson("tokens", set);
    store.setValue("access_token", set.value("access_token").toString());
    for (const char* key : {"refresh_token", "token_type", "expires_in"})
        if (set.contains(key)) store.setValue(key, text(set.value(key)));
}

} // namespace stored_tokens
