#pragma once
#include "StatementLines.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Statement lines waiting to be allocated: stored once per source account, listed, allocated and
// deleted. Bound parameters only.
namespace imported_transaction_records {

struct Source {
    QString account;      // what keeps lines of one bank account apart: "ledger:12", "inbox:3"
    QString emailAddress; // the inbox the statement came to, or empty for a file
    QString fileName;
};

struct Stored {
    QList<bool> alreadyImported; // per line
    QList<qint64> ids;           // per line: the new row, or 0
    int imported = 0, already = 0, invalid = 0;
};
// Stores the valid lines not yet imported for this source account (and those of `insisted` rows
// again), all under one batch id, in the caller's transaction; `dryRun` only marks them.
Stored storeNew(qint64 portfolioId, const Source& source, const QList<statement::Line>& lines,
                const QSet<int>& insisted, const QString& batchId, bool dryRun = false);

QJsonObject toJson(const QJsonObject& row);
QJsonObject find(qint64 portfolioId, qint64 id); // 404 when not the portfolio's
void remove(qint64 portfolioId, qint64 id);
// Marks pending rows allocated to an account of the portfolio; answers how many changed.
int allocate(qint64 portfolioId, const QList<qint64>& ids, qint64 accountId, const QString& notes);

} // namespace imported_transaction_records
