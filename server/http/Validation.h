#pragma once
#include "Money.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// Reads a JSON body field by field and gathers the errors, answered at once as
// 422 naming the fields. Every reader refuses what no business field holds:
// text longer than its limit, NUL bytes, numbers out of range, money beyond
// Money::kMaxCents or with more than two decimals.
class Validation {
public:
    static constexpr int kShortText = 255;
    static constexpr int kLongText = 5000;

    explicit Validation(const QJsonObject& body) : body_(body) {}

    bool has(const QString& field) const { return body_.contains(field) && !body_.value(field).isNull(); }
    // Trimmed text of a field; numbers are read as their text. Missing gives "".
    QString text(const QString& field, int maxLength = kShortText);
    // As text(), recording "The {field} field is required." when empty.
    QString required(const QString& field, int maxLength = kShortText);
    // true/false, 1/0, "true"/"false"; nothing when missing.
    std::optional<bool> boolean(const QString& field);
    // A whole number within [minimum, maximum]; nothing when missing or refused.
    std::optional<qint64> integer(const QString& field, qint64 minimum, qint64 maximum);
    // An amount ("1 234,50", 1234.5); refused when negative unless allowed.
    std::optional<Money> money(const QString& field, bool allowNegative = false);
    // An exact decimal (quantities, rates) within [minimum, maximum].
    std::optional<Decimal> decimal(const QString& field, double minimum, double maximum, int maxDecimals = 4);
    // A calendar date as year-month-day text.
    std::optional<QDate> date(const QString& field);
    // One of the allowed values; the value, or "" when missing or refused.
    QString oneOf(const QString& field, const QStringList& allowed);

    // Records an error on a field.
    void reject(const QString& field, const QString& message);
    bool hasErrors() const { return !errors_.isEmpty(); }
    // Throws the 422 when any field failed.
    void check() const;

    static bool isEmail(const QString& text);

private:
    const QJsonObject& body_;
    QJsonObject errors_;
};
