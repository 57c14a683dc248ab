#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>

// A portfolio's tax rates as stored: a code is unique in the portfolio (ignoring case) and at most
// one rate is the default; making one the default takes it from the others.
namespace tax_records {
struct Fields {
    QString name;
    QString code;
    int percentageBp = 0; // hundredths of a percent
    bool isDefault = false;
    bool isActive = true;
};

QJsonArray all(qint64 portfolioId);
// The rate, or 404.
QJsonObject rate(qint64 portfolioId, qint64 id);
// Both check the code (409 when another rate has it) and move the default in one transaction.
qint64 create(qint64 portfolioId, const Fields& fields);
// The rate (404 when missing) handed to `change`, which answers its new fields or throws.
void update(qint64 portfolioId, qint64 id, const std::function<Fields(const QJsonObject& current)>& change);
// 404 when the portfolio has no such rate.
void remove(qint64 portfolioId, qint64 id);
// Inside the caller's transaction that makes a portfolio: its "VAT" rate of 15 %, the default, so
// every new portfolio can invoice South African VAT at once, however it was made.
void addStandardVat(qint64 portfolioId);
} // namespace tax_records
