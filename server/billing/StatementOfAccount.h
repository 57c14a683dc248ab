#pragma once
#include <QJsonObject>
#include <QString>

// A client's statement of account for a period: the balance brought forward, every invoice,
// payment, credit and credit note in it with the running balance, the closing balance and
// the age analysis of what is owed at the period's end. The balance is what the client owes
// less the credit held for it; applying held credit to an invoice leaves it as it was.
namespace statement_of_account {

// from and to as YYYY-MM-DD. Amounts in the answer are decimal text; 404 for another
// portfolio's client.
QJsonObject compute(qint64 portfolioId, qint64 clientId, const QString& from, const QString& to);

} // namespace statement_of_account
