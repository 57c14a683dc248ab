#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

// The columns a create or change of a payroll record writes, gathered as its fields are read, then
// written as one INSERT or UPDATE. Column and table names come from the records' own fixed
// lists, never from a request; values are bound.
class RowWrite {
public:
    void put(const QString& column, const QVariant& value);
    bool has(const QString& column) const { return columns_.contains(column); }
    QVariant& value(const QString& column) { return values_[columns_.indexOf(column)]; }
    // Adds updated_at (and created_at with portfolio_id on insert), then writes.
    qint64 insert(const QString& table, qint64 portfolioId);
    void update(const QString& table, qint64 id, qint64 portfolioId);

private:
    QStringList columns_;
    QVariantList values_;
};
