#include "TableDelegates.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kStep = 34;
constexpr int kLeft = 8;

QPair<QColor, QColor> toneColours(const QString& tone, const QPalette& palette) {
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    if (tone == "good")
        return {dark ? QColor("#143325") : QColor("#e6f4ec"), dark ? QColor("#5fcf95") : QColor("#1e7b4f")};
    if (tone == "alarm")
        return {dark ? QColor("#3a1d1b") : QColor("#fdecea"), dark ? QColor("#f08476") : QColor("#c0392b")};
    if (tone == "info")
        return {dark ? QColor("#1f3347") : QColor("#e8f0f8"), dark ? QColor("#6aaee3") : QColor("#1b4c76")};
    if (tone == "warn") return {QColor("#fff4d6"), QColor("#8a5a00")};
    return {dark ? QColor("#1f2b39") : QColor("#eef2f7"), dark ? QColor("#93a3b5") : QColor("#5b6b7c")};
}
} // namespace

void BadgeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    const QString text = index.data().toString();
    const auto [fill, ink] = toneColours(index.data(Qt::UserRole).toString(), option.palette);
    QFont font = option.font;
    font.setPointSizeF(font.pointSizeF() * 0.9);
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    const QRect pill(option.rect.left() + kLeft, option.rect.center().y() - 11,
                     metrics.horizontalAdvance(text) + 20, 22);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(pill, 11, 11);
    painter->fillPath(path, fill);
    painter->setPen(ink);
    painter->setFont(font);
    painter->drawText(pill, Qt::AlignCenter, text);
    painter->restore();
}

IconActionsDelegate::IconActionsDelegate(QList<QPixmap> icons, QObject* parent)
    : QStyledItemDelegate(parent), icons_(std::move(icons)) {}

void IconActionsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex&) const {
    for (int i = 0; i < icons_.size(); ++i) {
        const QPixmap& pm = icons_[i];
        const QSize size = pm.size() / pm.devicePixelRatio();
        painter->drawPixmap(
            QPoint(option.rect.left() + kLeft + i * kStep, option.rect.center().y() - size.height() / 2), pm);
    }
}

QSize IconActionsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kLeft * 2 + int(icons_.size()) * kStep, 40);
}

int IconActionsDelegate::hit(int x, int count) {
    const int i = (x - kLeft + 7) / kStep;
    return x >= kLeft - 7 && i < count ? i : -1;
}
