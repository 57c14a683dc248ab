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

    explicit Validation(const QJsonObject& body) : body_(body), errors_(&own_) {}
    // A part of the same request (a line of an entry, a row of a batch): its fields are named
    // `path` + "." + field in the errors, which go with the errors of this one.
    Validation part(const QJsonObject& body, const QString& path) const {
        return Validation(body, prefix_ + path + ".", errors_);
    }
    Validation(const Validation&) = delete;
    Validation& operator=(const Validation&) = delete;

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
    // Whether this field, or any field of the request, has an error.
    bool rejected(const QString& field) const { return errors_->contains(prefix_ + field); }
    bool hasErrors() const { return !errors_->isEmpty(); }
    // Throws the 422 when any field failed.
    void check(const QString& message = QStringLiteral("Validation failed")) const;

    static bool isEmail(const QString& text);

private:
    Validation(const QJsonObject& body, const QString& prefix, QJsonObject* errors)
        : body_(body), prefix_(prefix), errors_(errors) {}
    const QJsonObject& body_;
    QString prefix_;
    QJsonObject own_;
    QJsonObject* errors_; // own_, or the errors of the request this is a part of
};
