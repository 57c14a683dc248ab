#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// How the banking screens write what the service sends: "-" for nothing, amounts as
// "R 1 234,50", time stamps as "2 Jan 2027, 14:05", the pending banner's title.
namespace banking_texts {
QString orDash(const QJsonValue& value);
QString amountOrDash(const QJsonValue& amount); // "-" unless above zero
QString balance(const QJsonValue& amount);      // may be below zero; "-" when none
QString stamp(const QJsonValue& utc);           // "Never" when empty
QString pendingTitle(qint64 n);                 // "3 Pending Transactions Need Allocation"
QString bankLabel(const QJsonObject& bank);     // "FNB (FNB)"
// The imported lines as a CSV file: Date, Description, Reference, Money Out, Money In, Balance,
// Type, Source, Status, Imported; every field quoted, amounts without "R", out and in empty
// unless above zero.
QByteArray linesCsv(const QJsonArray& lines);
} // namespace banking_texts
