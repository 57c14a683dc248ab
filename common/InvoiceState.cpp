#include "InvoiceState.h"

#include <algorithm>

namespace invoice_state {

QString shown(const QString& storedStatus, qint64 totalCents, qint64 paidCents, const QDate& due,
              const QDate& today) {
    const QString status = storedStatus.toLower();
    if (status == "paid" || (totalCents > 0 && paidCents >= totalCents)) return "paid";
    if (status == "draft") return status;
    if (!due.isValid() || due < today) return "overdue"; // due today is not late yet
    if (paidCents > 0) return "partially_paid";
    return status;
}

qint64 balanceDue(qint64 totalCents, qint64 paidCents) {
    return std::max<qint64>(0, totalCents - paidCents);
}

bool owed(const QString& storedStatus) {
    const QString status = storedStatus.toLower();
    return status != "draft" && status != "paid";
}

} // namespace invoice_state
