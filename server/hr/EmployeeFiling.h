#pragma once
#include <QJsonObject>

// A document's PDF filed among its employee's documents. Filed again once acknowledged, so the
// employee's record holds the acknowledged copy (its last page names who acknowledged it, when,
// and the digest of what they read) in place of the one first filed.
namespace hr_filing {

// {"filed": true}, or {"filed": false, "filing_message": why}: the document stands either way.
QJsonObject file(qint64 portfolioId, const QJsonObject& document);

} // namespace hr_filing
