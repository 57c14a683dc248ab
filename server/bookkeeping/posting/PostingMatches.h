#pragma once
#include <Money.h>
#include <QDate>
#include <QJsonArray>
#include <QList>

// Bank statement lines that a document already put in the books: money in that matches a posted
// payment (into the bank or the gateway's clearing account), money out that matches a payroll
// run's net pay, by amount and within a few days, each posting matched once.
namespace posting_matches {

struct StatementLine {
    QDate date;
    Money amount; // money in above zero, out below
};

// For each line, in order: {"index", "already_recorded", and when recorded "entry_id",
// "description", "transaction_date"}.
QJsonArray match(qint64 portfolioId, const QList<StatementLine>& lines);

} // namespace posting_matches
