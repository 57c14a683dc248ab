#include "PostingMatches.h"

#include "storage/Database.h"

#include <QSet>
#include <cstdlib>

namespace posting_matches {
namespace {
constexpr int kDaysApart = 3; // a payment recorded on the day, cleared by the bank a few days on
}

QJsonArray match(qint64 pid, const QList<StatementLine>& lines) {
    if (lines.isEmpty()) return {};
    QDate from = lines.first().date, to = from;
    for (const StatementLine& l : lines) {
        from = std::min(from, l.date);
        to = std::max(to, l.date);
    }
    // Postings that moved money through the bank or the clearing account over the lines' dates.
    const QJsonArray candidates = sql::all(
        "SELECT e.id, e.description, e.transaction_date, l.debit_cents - l.credit_cents AS cents "
        "FROM journal_entries e JOIN journal_lines l ON l.entry_id = e.id "
        "JOIN ledger_posting_accounts r ON r.portfolio_id = e.portfolio_id AND r.account_id = l.account_id "
        "AND r.role IN ('bank', 'gateway_clearing') "
        "WHERE e.portfolio_id = ? AND e.posting_kind <> '' "
        "AND e.transaction_date >= ? AND e.transaction_date <= ? ORDER BY e.transaction_date, e.id",
        {pid, from.addDays(-kDaysApart).toString(Qt::ISODate), to.addDays(kDaysApart).toString(Qt::ISODate)});
    QSet<qint64> taken;
    QJsonArray out;
    for (int i = 0; i < lines.size(); ++i) {
        const StatementLine& line = lines.at(i);
        QJsonObject best;
        qint64 bestGap = kDaysApart + 1;
        for (const QJsonValue& v : candidates) {
            const QJsonObject c = v.toObject();
            if (taken.contains(c.value("id").toInteger()) ||
                c.value("cents").toInteger() != line.amount.cents())
                continue;
            const qint64 gap = std::abs(
                line.date.daysTo(QDate::fromString(c.value("transaction_date").toString(), Qt::ISODate)));
            if (gap < bestGap) bestGap = gap, best = c;
        }
        QJsonObject row{{"index", i}, {"already_recorded", !best.isEmpty()}};
        if (!best.isEmpty()) {
            taken.insert(best.value("id").toInteger());
            row.insert("entry_id", best.value("id"));
            row.insert("description", best.value("description"));
            row.insert("transaction_date", best.value("transaction_date"));
        }
        out.append(row);
    }
    return out;
}

} // namespace posting_matches
