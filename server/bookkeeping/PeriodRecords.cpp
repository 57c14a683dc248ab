#include "PeriodRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

namespace period_records {

QJsonArray all(qint64 pid) {
    return sql::all("SELECT * FROM financial_periods WHERE portfolio_id = ? ORDER BY start_date, id", {pid});
}

QJsonObject period(qint64 pid, qint64 id) {
    const auto row = sql::one("SELECT * FROM financial_periods WHERE id = ? AND portfolio_id = ?", {id, pid});
    if (!row) throw HttpError{404, "Financial period not found", {}};
    return *row;
}

std::pair<qint64, bool> store(qint64 pid, const QJsonObject& p) {
    const QString now = clock_text::now();
    sql::Transaction tx;
    const auto existing = sql::one("SELECT id FROM financial_periods WHERE portfolio_id = ? AND year = ?",
                                   {pid, p.value("year").toInt()});
    qint64 id = 0;
    if (existing) {
        id = existing->value("id").toInteger();
        sql::run("UPDATE financial_periods SET period_name = ?, financial_year_name = ?, start_date = ?, "
                 "end_date = ?, updated_at = ? "
                 "WHERE id = ?",
                 {p.value("period_name").toString(), p.value("financial_year_name").toString(),
                  p.value("start_date").toString(), p.value("end_date").toString(), now, id});
    } else {
        id = sql::insert("INSERT INTO financial_periods (portfolio_id, year, period_name, "
                         "financial_year_name, start_date, end_date, "
                         "status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {pid, p.value("year").toInt(), p.value("period_name").toString(),
                          p.value("financial_year_name").toString(), p.value("start_date").toString(),
                          p.value("end_date").toString(), p.value("status").toString(), now, now});
    }
    tx.commit();
    return {id, !existing};
}

void update(qint64 pid, qint64 id, const QJsonObject& p) {
    sql::run("UPDATE financial_periods SET year = ?, period_name = ?, financial_year_name = ?, start_date = "
             "?, end_date = ?, "
             "status = ?, updated_at = ? WHERE id = ? AND portfolio_id = ?",
             {p.value("year").toInt(), p.value("period_name").toString(),
              p.value("financial_year_name").toString(), p.value("start_date").toString(),
              p.value("end_date").toString(), p.value("status").toString(), clock_text::now(), id, pid});
}

} // namespace period_records
