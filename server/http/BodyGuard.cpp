#include "BodyGuard.h"

#include "HttpError.h"

#include <QJsonArray>

namespace body_guard {
namespace {

void visit(const QJsonValue& value, const QString& field, QJsonObject& errors);

void visitObject(const QJsonObject& object, const QString& prefix, QJsonObject& errors) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString field = prefix.isEmpty() ? it.key() : prefix + '.' + it.key();
        if (it.key().contains(QChar(0)) || it.key().size() > 200) {
            errors.insert(prefix.isEmpty() ? QStringLiteral("body") : prefix,
                          QJsonArray{"The field names are not valid."});
            continue;
        }
        visit(it.value(), field, errors);
    }
}

void visit(const QJsonValue& value, const QString& field, QJsonObject& errors) {
    if (value.isString()) {
        const QString text = value.toString();
        if (text.size() > kMaxText && field != "html")
            errors.insert(
                field,
                QJsonArray{
                    QStringLiteral("The %1 may not be longer than %2 characters.").arg(field).arg(kMaxText)});
        else if (text.contains(QChar(0)))
            errors.insert(field,
                          QJsonArray{QStringLiteral("The %1 may not contain a NUL character.").arg(field)});
    } else if (value.isObject()) {
        visitObject(value.toObject(), field, errors);
    } else if (value.isArray()) {
        const QJsonArray list = value.toArray();
        for (qsizetype i = 0; i < list.size(); ++i)
            visit(list.at(i), field + '.' + QString::number(i), errors);
    }
}

} // namespace

void check(const QJsonObject& body) {
    QJsonObject errors;
    visitObject(body, {}, errors);
    if (!errors.isEmpty()) throw validationError(errors);
}

} // namespace body_guard
