#include "RowCounts.h"

#include "Database.h"

namespace row_counts {

QString expression(const QString& table, const QString& portfolioColumn) {
    Q_ASSERT(table == "clients"); // the tables with count triggers
    if (database::isPostgres())
        return "(SELECT COUNT(*) FROM " + table + " counted WHERE counted.portfolio_id = " + portfolioColumn +
               ")";
    return "COALESCE((SELECT n FROM row_counts WHERE row_counts.portfolio_id = " + portfolioColumn +
           " AND row_counts.table_name = '" + table + "'), 0)";
}

qint64 of(const QString& table, qint64 portfolioId) {
    return sql::scalar("SELECT " + expression(table, "?"), {portfolioId}).toLongLong();
}

} // namespace row_counts
