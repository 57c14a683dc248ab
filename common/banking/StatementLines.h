#pragma once
#include "Money.h"
#include "StatementSheet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Statement rows read into checked lines: the date in any form banks write, the amount signed
// (money in above zero, out below) from one signed column or from in, out and fee columns, and
// the issues that keep a row out of the books.
namespace statement {

struct Line {
    int row = 0;  // 1 = the first row under the header
    int line = 0; // the file line, for messages
    QDate date;
    QString rawDate;
    QString description, reference, type;
    Money amount; // signed: money in above zero
    std::optional<Money> balance;
    QString externalId; // the bank's own transaction id (OFX), when it gives one
    QStringList issues; // "transaction_date missing", "amount invalid", "date invalid"
    bool valid() const { return issues.isEmpty(); }
    // "income", "expense" or "transfer": the type column when it names one, else the sign.
    QString kind() const;
};

// An amount as banks and people write it: "1 234,50", "-1234.50", "1,234.50", "(140,00)",
// "( 140,00 )", "R 1 234,50", "150.00 Cr", "150.00 Dr" (Dr is money out).
std::optional<Money> readAmount(QStringView text);

QList<Line> readLines(const Sheet& sheet, const Mapping& mapping, const QDate& today = QDate::currentDate());

// The key that tells a line already imported from the same account: the bank's own id when it
// gives one, else date, amount and description; the n-th identical line of one file gets "#n",
// so two equal coffees on one day are both kept and a second import of the file skips both.
QStringList duplicateKeys(const QList<Line>& lines);

} // namespace statement
