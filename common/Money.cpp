#include "Money.h"

#include "NumberText.h"

#include <QHash>
#include <cmath>

namespace {
const QChar kNoBreak(0x00A0);

bool isBlank(QChar c) {
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar('\'');
}

std::optional<Money> checked(__int128 cents) {
    if (cents > Money::kMaxCents || cents < -Money::kMaxCents) return std::nullopt;
    return Money::fromCents(qint64(cents));
}

__int128 pow10(int n) {
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Strips blanks, the currency and the sign; true when negative.
QString bare(QStringView text, bool& negative) {
    QString s;
    for (QChar c : text)
        if (!isBlank(c))
            s += c;
        else
            s += ' ';
    s = s.simplified();
    negative = false;
    if (s.startsWith('(') && s.endsWith(')')) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    if (s.startsWith('-') || s.startsWith(QChar(0x2212))) {
        negative = !negative;
        s = s.mid(1).trimmed();
    }
    for (const QString prefix : {QStringLiteral("ZAR"), QStringLiteral("R")})
        if (s.startsWith(prefix, Qt::CaseInsensitive)) {
            s = s.mid(prefix.size()).trimmed();
            break;
        }
    if (s.startsWith('-') && !negative) {
        negative = true;
        s = s.mid(1).trimmed();
    }
    return s;
}

QString symbol(const QString& currency) {
    static const QHash<QString, QString> symbols = {{"ZAR", "R"}, {"USD", "US$"}, {"EUR", "€"}, {"GBP", "£"}};
    const QString code = currency.isEmpty() ? QStringLiteral("ZAR") : currency.toUpper();
    return symbols.value(code, code);
}

QString grouped(qint64 whole) {
    const QString digits = QString::number(whole);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += kNoBreak;
        out += digits[i];
    }
    return out;
}
} // namespace

std::optional<Money> Money::parse(QStringView text) {
    bool negative = false;
    const QString s = bare(text, negative);
    const auto number = number_text::digits(s, 2);
    if (!number) return std::nullopt;
    const __int128 cents = number->first * pow10(2 - number->second);
    return checked(negative ? -cents : cents);
}

std::optional<Money> Money::fromJson(const QJsonValue& value) {
    if (value.isString()) return parse(value.toString());
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::fabs(d) * 100 > double(kMaxCents)) return std::nullopt;
    // A JSON number is the nearest double to what was written (2.675 arrives as
    // 2.67499999…); its shortest round-tripping text is what was meant.
    return parse(QString::number(d, 'f', QLocale::FloatingPointShortest));
}

Money Money::fromJsonOrZero(const QJsonValue& value) {
    if (auto exact = fromJson(value)) return *exact;
    // Float noise or more than two decimals from an outside system: half-up to the cent.
    const auto d = value.isDouble() ? Decimal::parse(QString::number(value.toDouble(), 'f', 6), 6)
                                    : Decimal::fromJson(value, 8);
    if (!d || d->units > kMaxCents * 1000 || d->units < -kMaxCents * 1000) return {};
    return Money::fromCents(100).times(d->units, d->decimals).value_or(Money());
}

std::optional<Money> Money::plus(Money other) const {
    return checked(__int128(cents_) + other.cents_);
}
std::optional<Money> Money::minus(Money other) const {
    return checked(__int128(cents_) - other.cents_);
}

std::optional<Money> Money::times(qint64 units, int decimals) const {
    if (decimals < 0 || decimals > 18) return std::nullopt;
    const __int128 product = __int128(cents_) * units;
    const __int128 scale = pow10(decimals);
    const __int128 magnitude = product < 0 ? -product : product;
    __int128 rounded = (magnitude + scale / 2) / scale; // half-up, away from zero
    if (decimals == 0) rounded = magnitude;
    return checked(product < 0 ? -rounded : rounded);
}

QString Money::display(const QString& currency) const {
    const qint64 magnitude = cents_ < 0 ? -cents_ : cents_;
    return (cents_ < 0 ? "-" : "") + symbol(currency) + kNoBreak + grouped(magnitude / 100) + ',' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar('0'));
}

QString Money::displayWhole(const QString& currency) const {
    const auto rounded = times(1, 2).value_or(Money());
    const qint64 magnitude = rounded.cents_ < 0 ? -rounded.cents_ : rounded.cents_;
    return (rounded.cents_ < 0 ? "-" : "") + symbol(currency) + kNoBreak + grouped(magnitude);
}

QString Money::plain() const {
    // Written right to left into a buffer and made a string once: list pages show many amounts.
    char text[32];
    char* at = text + sizeof text;
    quint64 magnitude = cents_ < 0 ? 0 - quint64(cents_) : quint64(cents_);
    *--at = char('0' + magnitude % 10);
    *--at = char('0' + magnitude / 10 % 10);
    *--at = '.';
    magnitude /= 100;
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (cents_ < 0) *--at = '-';
    return QString::fromLatin1(at, text + sizeof text - at);
}

QJsonValue Money::toJson() const {
    return QJsonValue(double(cents_) / 100.0);
}

std::optional<Decimal> Decimal::parse(QStringView text, int maxDecimals) {
    bool negative = false;
    QString s;
    for (QChar c : text)
        if (!isBlank(c)) s += c;
    if (s.startsWith('-')) {
        negative = true;
        s = s.mid(1);
    }
    const auto number = number_text::digits(s, maxDecimals);
    if (!number || number->first > __int128(4'000'000'000'000'000'000LL)) return std::nullopt;
    return Decimal{qint64(negative ? -number->first : number->first), number->second};
}

std::optional<Decimal> Decimal::fromJson(const QJsonValue& value, int maxDecimals) {
    if (value.isString()) return parse(value.toString(), maxDecimals);
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
    const QString shortest = QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return parse(shortest, maxDecimals);
}

QString Decimal::plain() const {
    if (decimals == 0) return QString::number(units);
    const qint64 magnitude = units < 0 ? -units : units;
    const qint64 scale = qint64(pow10(decimals));
    QString fraction = QStringLiteral("%1").arg(magnitude % scale, decimals, 10, QChar('0'));
    while (fraction.endsWith('0'))
        fraction.chop(1);
    const QString whole = (units < 0 ? "-" : "") + QString::number(magnitude / scale);
    return fraction.isEmpty() ? whole : whole + '.' + fraction;
}

double Decimal::toDouble() const {
    return double(units) / double(pow10(decimals));
}

std::optional<Money> lineTotal(const Line& line) {
    return line.unitPrice.times(line.quantity.units, line.quantity.decimals);
}

std::optional<Totals> documentTotals(const QList<Line>& lines, Decimal taxRate, Money discount) {
    Totals t;
    for (const Line& line : lines) {
        const auto total = lineTotal(line);
        if (!total) return std::nullopt;
        const auto sum = t.subtotal.plus(*total);
        if (!sum) return std::nullopt;
        t.subtotal = *sum;
    }
    // VAT is charged on the value after the discount (VAT Act s10: the consideration actually
    // charged); a discount above the subtotal leaves nothing to tax.
    t.discount = discount;
    const auto net = t.subtotal.minus(discount);
    if (!net) return std::nullopt;
    const auto tax = (net->isNegative() ? Money() : *net).percent(taxRate.units, taxRate.decimals);
    if (!tax) return std::nullopt;
    t.tax = *tax;
    const auto total = net->plus(t.tax);
    if (!total) return std::nullopt;
    t.total = *total;
    return t;
}
