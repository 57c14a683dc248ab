#pragma once
#include <QColor>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

// Cells drawn rather than built from widgets, so long tables open quickly.
// A status pill: the item's text on a rounded fill; Qt::UserRole holds its tone
// ("good", "alarm", "info", "warn", "muted").
class BadgeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// A row of icon buttons; which one a click hit is answered by hit().
class IconActionsDelegate : public QStyledItemDelegate {
public:
    // icons: one pixmap per action, drawn 34 px apart from the cell's left edge.
    IconActionsDelegate(QList<QPixmap> icons, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The action under x (relative to the cell), or -1.
    static int hit(int x, int count);

private:
    QList<QPixmap> icons_;
};
