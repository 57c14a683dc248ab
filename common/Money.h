#pragma once
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

// Money in whole cents, the one way program and service hold an amount.
// Never a double: amounts are parsed from text or JSON straight into cents,
// multiplied by exact decimals with half-up rounding, and shown as "R 1 234,50".
class Money {
public:
    // The largest amount either side accepts: R 1 000 000 000 000,00 (a
    // trillion rand). Sums and products beyond it are refused, not wrapped.
    static constexpr qint64 kMaxCents = 100'000'000'000'000LL;

    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    constexpr qint64 cents() const { return cents_; }
    constexpr bool isZero() const { return cents_ == 0; }
    constexpr bool isNegative() const { return cents_ < 0; }
    auto operator<=>(const Money&) const = default;

    // What people type: "150,50", "150.50", "1 234,50", "R 1 234,50", "1,234.50",
    // "-R 12,00", "(12,00)". At most two decimals; nothing when unreadable or too large.
    static std::optional<Money> parse(QStringView text);
    // A JSON number of rand (at most two decimals) or decimal text as parse() reads it.
    static std::optional<Money> fromJson(const QJsonValue& value);
    // Lenient reading of amounts that arrive from the service: unreadable is zero.
    static Money fromJsonOrZero(const QJsonValue& value);

    // Exact arithmetic; nothing when the result leaves ±kMaxCents.
    std::optional<Money> plus(Money other) const;
    std::optional<Money> minus(Money other) const;
    // Amount × a decimal factor (a quantity "1.5", a percentage "15"/100), half-up
    // (away from zero) to the cent: 0.5 × R 0,25 = R 0,13.
    std::optional<Money> times(qint64 units, int decimals) const;
    std::optional<Money> percent(qint64 rateUnits, int rateDecimals) const {
        return times(rateUnits, rateDecimals + 2);
    }

    // "R 1 234,50" (no-break spaces, the en-ZA form); "-R 12,00" below zero.
    QString display(const QString& currency = "ZAR") const;
    // Whole rand: "R 1 235".
    QString displayWhole(const QString& currency = "ZAR") const;
    // "1234.50": what goes into a field for editing and into CSV.
    QString plain() const;
    // A JSON number of rand: 1234.5 (exact: every cent amount below 2^53 is).
    QJsonValue toJson() const;

private:
    explicit constexpr Money(qint64 cents) : cents_(cents) {}
    qint64 cents_ = 0;
};

// A decimal read from text or JSON as whole units and a count of decimals
// ("1.5" → 15, 1): quantities and rates, kept exact for Money::times.
struct Decimal {
    qint64 units = 0;
    int decimals = 0;
    static std::optional<Decimal> parse(QStringView text, int maxDecimals = 4);
    static std::optional<Decimal> fromJson(const QJsonValue& value, int maxDecimals = 4);
    QString plain() const;
    double toDouble() const;
};

// Document totals by the invoice arithmetic: each line quantity × unit price
// rounded half-up; subtotal the sum of the lines; tax = (subtotal − discount) × rate ÷ 100
// rounded, nothing when the discount is larger; total = subtotal − discount + tax (may be negative).
struct Totals {
    Money subtotal, tax, discount, total;
};
struct Line {
    Decimal quantity;
    Money unitPrice;
};
std::optional<Money> lineTotal(const Line& line);
std::optional<Totals> documentTotals(const QList<Line>& lines, Decimal taxRate, Money discount);
