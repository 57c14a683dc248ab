#include "Validation.h"

#include "HttpError.h"

#include <QRegularExpression>

QString Validation::text(const QString& field, int maxLength) {
    const QJsonValue v = body_.value(field);
    QString out;
    if (v.isString())
        out = v.toString().trimmed();
    else if (v.isDouble())
        out = QString::number(v.toDouble(), 'g', 15);
    if (out.contains(QChar(0))) {
        reject(field, QStringLiteral("The %1 field contains a character that is not allowed.").arg(field));
        return {};
    }
    if (out.size() > maxLength) {
        reject(
            field,
            QStringLiteral("The %1 field may not be longer than %2 characters.").arg(field).arg(maxLength));
        return out.left(maxLength);
    }
    return out;
}

QString Validation::required(const QString& field, int maxLength) {
    const QString value = text(field, maxLength);
    if (value.isEmpty() && !rejected(field))
        reject(field, QStringLiteral("The %1 field is required.").arg(field));
    return value;
}

std::optional<bool> Validation::boolean(const QString& field) {
    const QJsonValue v = body_.value(field);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (v.isBool()) return v.toBool();
    if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1)) return v.toDouble() == 1;
    if (v.isString() && QStringList{"true", "false", "1", "0"}.contains(v.toString()))
        return v.toString() == "true" || v.toString() == "1";
    reject(field, QStringLiteral("The %1 field must be true or false.").arg(field));
    return std::nullopt;
}

std::optional<qint64> Validation::integer(const QString& field, qint64 minimum, qint64 maximum) {
    const QJsonValue v = body_.value(field);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    bool ok = false;
    qint64 n = 0;
    if (v.isDouble()) {
        const double d = v.toDouble();
        ok = d == double(qint64(d)) && d >= -9e15 && d <= 9e15;
        n = qint64(d);
    } else if (v.isString()) {
        n = v.toString().trimmed().toLongLong(&ok);
    }
    if (!ok || n < minimum || n > maximum) {
        reject(field, QStringLiteral("The %1 field must be a whole number from %2 to %3.")
                          .arg(field)
                          .arg(minimum)
                          .arg(maximum));
        return std::nullopt;
    }
    return n;
}

std::optional<Money> Validation::money(const QString& field, bool allowNegative) {
    const QJsonValue v = body_.value(field);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    const auto m = Money::fromJson(v);
    if (!m) {
        reject(field, QStringLiteral("The %1 field must be an amount with at most two decimals, up to %2.")
                          .arg(field, Money::fromCents(Money::kMaxCents).display()));
        return std::nullopt;
    }
    if (m->isNegative() && !allowNegative) {
        reject(field, QStringLiteral("The %1 field may not be negative.").arg(field));
        return std::nullopt;
    }
    return m;
}

std::optional<Decimal> Validation::decimal(const QString& field, double minimum, double maximum,
                                           int maxDecimals) {
    const QJsonValue v = body_.value(field);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    const auto d = Decimal::fromJson(v, maxDecimals);
    if (!d || d->toDouble() < minimum || d->toDouble() > maximum) {
        reject(field, QStringLiteral("The %1 field must be a number from %2 to %3 with at most %4 decimals.")
                          .arg(field)
                          .arg(minimum)
                          .arg(maximum)
                          .arg(maxDecimals));
        return std::nullopt;
    }
    return d;
}

std::optional<QDate> Validation::date(const QString& field) {
    const QJsonValue v = body_.value(field);
    if (v.isUndefined() || v.isNull() || (v.isString() && v.toString().trimmed().isEmpty()))
        return std::nullopt;
    const QString text = v.toString().trimmed().left(10);
    const QDate d = QDate::fromString(text, "yyyy-MM-dd");
    if (!v.isString() || !d.isValid() || d.year() < 1900 || d.year() > 2200) {
        reject(field, QStringLiteral("The %1 field must be a date as YYYY-MM-DD.").arg(field));
        return std::nullopt;
    }
    return d;
}

QString Validation::oneOf(const QString& field, const QStringList& allowed) {
    const QJsonValue v = body_.value(field);
    if (v.isUndefined() || v.isNull()) return {};
    const QString value = v.toString();
    if (!allowed.contains(value)) {
        reject(field, QStringLiteral("The %1 field must be one of: %2.").arg(field, allowed.join(", ")));
        return {};
    }
    return value;
}

void Validation::reject(const QString& field, const QString& message) {
    QJsonArray list = errors_->value(prefix_ + field).toArray();
    list.append(message);
    errors_->insert(prefix_ + field, list);
}

void Validation::check(const QString& message) const {
    if (!errors_->isEmpty()) throw validationError(*errors_, message);
}

bool Validation::isEmail(const QString& text) {
    static const QRegularExpression shape("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$");
    return text.size() <= 254 && shape.match(text).hasMatch();
}
