#pragma once
#include "RecordColumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QJsonArray>
#include <QList>

// A table over plain records (the service's JSON objects), one row each,
// with the columns a list declares. Money columns read whole cents and show
// "R 1 234,50"; dates show "15 Dec 2026"; badges carry their tone in UserRole.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordTableModel(QList<RecordColumn> columns, QObject* parent = nullptr);

    void setRecords(const QJsonArray& records);
    const QJsonArray& records() const { return records_; }
    QJsonObject record(int row) const { return records_.at(row).toObject(); }
    const RecordColumn& column(int index) const { return columns_.at(index); }
    const QList<RecordColumn>& columns() const { return columns_; }
    void setCurrency(const QString& currency) { currency_ = currency; }
    void setEmphasisColour(const QColor& colour) { emphasis_ = colour; }
    // The text a cell shows.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<RecordColumn> columns_;
    QJsonArray records_;
    QString currency_ = "ZAR";
    QColor emphasis_;
};
