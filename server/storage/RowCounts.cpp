#include "RowCounts.h"

#include "Database.h"

namespace row_counts {

qint64 of(const QString& table, qint64 portfolioId) {
    Q_ASSERT(table == "clients"); // the tables with count triggers
    if (database::isPostgres())
        return sql::scalar("SELECT COUNT(*) FROM " + table + " WHERE portfolio_id = ?", {portfolioId})
            .toLongLong();
    return sql::scalar("SELECT n FROM row_counts WHERE portfolio_id = ? AND table_name = ?",
                       {portfolioId, table})
        .toLongLong();
}

} // namespace row_counts
