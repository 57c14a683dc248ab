#include "Money.h"

#include <QRegularExpression>
#include <cmath>

namespace money {

std::optional<qint64> cents(const QJsonValue& value) {
    QString text;
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 1e13) return std::nullopt;
        text = QString::number(d, 'f', 6);
        const double scaled = d * 100;
        if (std::fabs(scaled - std::round(scaled)) > 1e-6) return std::nullopt; // more than two decimals
        return qint64(std::llround(scaled));
    }
    if (!value.isString()) return std::nullopt;
    text = value.toString().trimmed();
    static const QRegularExpression shape("^(-?)(\\d{1,13})(?:[.,](\\d{1,2}))?$");
    const auto m = shape.match(text);
    if (!m.hasMatch()) return std::nullopt;
    qint64 c = m.captured(2).toLongLong() * 100 + m.captured(3).leftJustified(2, '0').toLongLong();
    return m.captured(1) == "-" ? -c : c;
}

double rand(qint64 cents) { return double(cents) / 100.0; }

QString text(qint64 cents) {
    const qint64 whole = std::llabs(cents) / 100, part = std::llabs(cents) % 100;
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? "-" : "").arg(whole).arg(part, 2, 10, QChar('0'));
}

} // namespace money
