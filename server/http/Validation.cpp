#include "Validation.h"

#include "HttpError.h"

#include <QRegularExpression>

QString Validation::text(const QString& field) const {
    const QJsonValue v = body_.value(field);
    if (v.isString()) return v.toString().trimmed();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    return {};
}

QString Validation::required(const QString& field) {
    const QString value = text(field);
    if (value.isEmpty()) reject(field, QStringLiteral("The %1 field is required.").arg(field));
    return value;
}

void Validation::reject(const QString& field, const QString& message) {
    QJsonArray list = errors_.value(field).toArray();
    list.append(message);
    errors_.insert(field, list);
}

void Validation::check() const {
    if (!errors_.isEmpty()) throw validationError(errors_);
}

bool Validation::isEmail(const QString& text) {
    static const QRegularExpression shape("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$");
    return text.size() <= 254 && shape.match(text).hasMatch();
}
