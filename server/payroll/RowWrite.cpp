#include "RowWrite.h"

#include "core/Clock.h"
#include "storage/Database.h"

void RowWrite::put(const QString& column, const QVariant& value) {
    columns_ << column;
    values_ << value;
}

qint64 RowWrite::insert(const QString& table, qint64 portfolioId) {
    const QString now = clock_text::now();
    put("updated_at", now);
    put("created_at", now);
    put("portfolio_id", portfolioId);
    return sql::insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, columns_.join(", "), QStringList(columns_.size(), "?").join(", ")),
                       values_);
}

void RowWrite::update(const QString& table, qint64 id, qint64 portfolioId) {
    put("updated_at", clock_text::now());
    QStringList sets;
    for (const QString& c : columns_)
        sets << c + " = ?";
    sql::run("UPDATE " + table + " SET " + sets.join(", ") + " WHERE id = ? AND portfolio_id = ?",
             values_ + QVariantList{id, portfolioId});
}
