#pragma once
#include "http/Validation.h"
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// Journal entries: their checks, posting, editing with an audit trail, and
// their shape as the program reads them. Amounts are whole cents.
namespace journal_records {

struct Line {
    qint64 accountId = 0;
    QString description;
    qint64 debitCents = 0;
    qint64 creditCents = 0;
};

struct Entry {
    QString date; // YYYY-MM-DD
    QString description;
    QString reference;
    QString status = "allocated";
    QString sourceType = "manual";
    QString sourceId;
    QList<Line> lines;
    qint64 totalCents() const;
};

// What an entry is checked against, read once per request: the portfolio's
// accounts (active or not) and its locked periods.
class Ledger {
public:
    explicit Ledger(qint64 portfolioId);
    qint64 portfolioId() const { return portfolioId_; }
    // Reads an entry from a body (over `base` when editing, so absent fields keep
    // their values) through `v`, a Validation over that body, which gathers the
    // errors. An unbalanced entry, a line on an inactive or unknown account, or a
    // date in a locked period is refused.
    Entry read(const QJsonObject& body, const Entry* base, Validation& v) const;
    bool locked(const QString& date) const;

private:
    qint64 portfolioId_;
    QHash<qint64, bool> active_;
    QList<QPair<QString, QString>> lockedPeriods_;
};

// The entry of this portfolio, or 404.
Entry load(qint64 portfolioId, qint64 entryId);
// Writes an entry and its lines; the caller holds the transaction.
qint64 post(qint64 portfolioId, qint64 userId, const Entry& entry);
// Keeps the entry as it was, then rewrites it (or deletes it when `entry` is null).
void revise(qint64 portfolioId, qint64 entryId, qint64 userId, const Entry* entry);

// Header records with their lines and account names, in the order given.
QJsonArray withLines(const QJsonArray& rows);
QJsonObject record(qint64 portfolioId, qint64 entryId);

} // namespace journal_records
