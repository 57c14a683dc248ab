#include "PeriodRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QDate>

namespace period_records {

QJsonArray all(qint64 pid) {
    return sql::all("SELECT * FROM financial_periods WHERE portfolio_id = ? ORDER BY start_date, id", {pid});
}

QJsonObject period(qint64 pid, qint64 id) {
    const auto row = sql::one("SELECT * FROM financial_periods WHERE id = ? AND portfolio_id = ?", {id, pid});
    if (!row) throw HttpError{404, "Financial period not found", {}};
    return *row;
}

std::optional<QJsonObject> ofYear(qint64 pid, int year) {
    return sql::one("SELECT * FROM financial_periods WHERE portfolio_id = ? AND year = ?", {pid, year});
}

QString misfit(qint64 pid, qint64 id, const QString& start, const QString& end) {
    struct Span {
        QString start, end, name;
        bool asked = false;
    };
    QList<Span> spans{{start, end, {}, true}};
    for (const QJsonValue& v : sql::all("SELECT start_date, end_date, period_name FROM financial_periods "
                                        "WHERE portfolio_id = ? AND id <> ?",
                                        {pid, id})) {
        const QJsonObject o = v.toObject();
        spans.append({o.value("start_date").toString(), o.value("end_date").toString(),
                      o.value("period_name").toString()});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    for (qsizetype i = 1; i < spans.size(); ++i) {
        const Span &before = spans[i - 1], &after = spans[i];
        const Span& other = after.asked ? before : after;
        if (after.start <= before.end)
            return QStringLiteral("The year overlaps the financial year %1 (%2 to %3).")
                .arg(other.name, other.start, other.end);
        const QString dayAfter = QDate::fromString(before.end, Qt::ISODate).addDays(1).toString(Qt::ISODate);
        if (after.start != dayAfter)
            return QStringLiteral("The years would leave %1 to %2 outside every financial year: "
                                  "a year starts the day after the one before it ends.")
                .arg(dayAfter, QDate::fromString(after.start, Qt::ISODate).addDays(-1).toString(Qt::ISODate));
    }
    return {};
}

qint64 write(qint64 pid, qint64 id, const QJsonObject& p) {
    const QString now = clock_text::now();
    const QVariantList values{p.value("year").toInt(),
                              p.value("period_name").toString(),
                              p.value("financial_year_name").toString(),
                              p.value("start_date").toString(),
                              p.value("end_date").toString(),
                              p.value("status").toString(),
                              now};
    if (id == 0)
        return sql::insert("INSERT INTO financial_periods (year, period_name, financial_year_name, "
                           "start_date, end_date, status, updated_at, created_at, portfolio_id) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           values + QVariantList{now, pid});
    sql::run("UPDATE financial_periods SET year = ?, period_name = ?, financial_year_name = ?, "
             "start_date = ?, end_date = ?, status = ?, updated_at = ? WHERE id = ? AND portfolio_id = ?",
             values + QVariantList{id, pid});
    return id;
}

} // namespace period_records
