#include "RecordTableModel.h"

#include "Money.h"
#include "core/Formats.h"

#include <QFont>

RecordTableModel::RecordTableModel(QList<RecordColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void RecordTableModel::setRecords(const QJsonArray& records) {
    beginResetModel();
    records_ = records;
    endResetModel();
}

QString RecordTableModel::text(int row, int column) const {
    const RecordColumn& c = columns_.at(column);
    const QJsonObject r = record(row);
    if (c.kind == RecordColumn::Actions) return {};
    if (c.text) return c.text(r);
    const QJsonValue v = r.value(c.field);
    switch (c.kind) {
    case RecordColumn::Money:
        return Money::fromJsonOrZero(v).display(currency_);
    case RecordColumn::Date: {
        const QString shown = formats::shortDate(v.toString());
        return shown.isEmpty() ? QStringLiteral("—") : shown;
    }
    default: {
        const QString t = v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString();
        return t.isEmpty() ? QStringLiteral("—") : t;
    }
    }
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(records_.size());
}
int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const RecordColumn& c = columns_.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(index.row(), index.column());
    case Qt::ToolTipRole:
        if (c.tip) return c.tip(record(index.row()));
        return c.kind == RecordColumn::Text ? QVariant(text(index.row(), index.column())) : QVariant();
    case Qt::UserRole:
        return c.tone ? QVariant(c.tone(record(index.row()))) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (c.kind == RecordColumn::Money ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::FontRole:
        if (c.emphasis) {
            QFont f;
            f.setWeight(QFont::DemiBold);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        return c.emphasis && emphasis_.isValid() ? QVariant(emphasis_) : QVariant();
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return {};
    if (role == Qt::DisplayRole) return columns_.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::AlignVCenter |
            (columns_.at(section).kind == RecordColumn::Money ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}
