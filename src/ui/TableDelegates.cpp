/*
 * Paints table cells directly instead of placing a widget in each. The badge delegate reads text
 * and tone from the item and picks colours for the current light or dark palette; the icon
 * delegate draws the same pixmaps in every row. Painting, size hint and click test share kLeft and
 * kStep, so what is drawn and what is hit stay in line.
 */
#include "TableDelegates.h"

#include "Appearance.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kStep = 34;
constexpr int kLeft = 8;

// A tone's fill and ink, as the style sheet draws badge labels, from the theme in use.
QPair<QColor, QColor> toneColours(const QString& tone, const QPalette& palette) {
    // The window colour's lightness runs from 0 to 255; the lower half counts as dark.
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    const auto pair = [dark](const char* fill, const char* ink) {
        return QPair<QColor, QColor>{Appearance::paletteColour(fill, dark),
                                     Appearance::paletteColour(ink, dark)};
    };
    if (tone == "good") return pair("successFill", "success");
    if (tone == "alarm") return pair("dangerFill", "danger");
    if (tone == "info") return pair("sidebarActive", "primary");
    if (tone == "warn") return pair("warnFill", "warn");
    // Covers "muted" as well as an empty or unknown tone.
    return pair("surfaceAlt", "muted");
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
    // Text 40 px wide gives a pill of 60, 10 to spare on each side. The radius of 11 is half the
    // height of 22, so the ends are round.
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
        // Logical size: a 48 px pixmap with ratio 2 takes up 24.
        const QSize size = pm.size() / pm.devicePixelRatio();
        painter->drawPixmap(
            QPoint(option.rect.left() + kLeft + i * kStep, option.rect.center().y() - size.height() / 2), pm);
    }
}

QSize IconActionsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kLeft * 2 + int(icons_.size()) * kStep, 40);
}

// Each icon's zone starts 7 px before it: x from 1 to 34 gives 0, and 35 gives 1. The lower bound
// is tested separately because x = 0 gives -1 / 34, which truncates to 0.
int IconActionsDelegate::hit(int x, int count) {
    const int i = (x - kLeft + 7) / kStep;
    return x >= kLeft - 7 && i < count ? i : -1;
}
