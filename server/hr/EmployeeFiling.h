#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A document's PDF filed among its employee's documents. Filed again once acknowledged, so the
// employee's record holds the acknowledged copy (its last page names who acknowledged it, when,
// and the digest of what they read) in place of the one first filed.
namespace hr_filing {

// A PDF filed with an employee in place of `replaces` (an earlier filed copy, 0 for none). Answers
// the filed document's id; throws HttpError when it cannot be filed.
struct Filing {
    qint64 employeeId = 0, replaces = 0;
    QString employeeKey, fileName, title, notes;
    QByteArray pdf;
};
qint64 fileWithEmployee(qint64 portfolioId, const Filing& filing);

// {"filed": true}, or {"filed": false, "filing_message": why}: the document stands either way.
QJsonObject file(qint64 portfolioId, const QJsonObject& document);

} // namespace hr_filing
