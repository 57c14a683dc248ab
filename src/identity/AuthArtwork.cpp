#include "AuthArtwork.h"

#include "core/AssetTable.h"

#include <QDate>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

namespace {
// The panel stays dark blue in both themes, so its colours are its own.
const QColor kEyebrow("#d9eb94"), kWhite("#ffffff"), kText("#dbe7f2"), kFooter("#a9bfd3"), kMark("#2a5d86");
constexpr int kLeft = 48, kTop = 48, kRight = 48, kBottom = 36;
constexpr int kSpacing = 14;                // between the blocks
constexpr int kColumnGap = 18, kRowGap = 8; // in the ticked list
constexpr int kMarkPadX = 12, kMarkPadY = 4, kMarkRadius = 12;
constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont sized(const QFont& base, int pixels, QFont::Weight weight) {
    QFont f = base;
    if (pixels > 0) f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

int heightAt(const QFont& font, const QString& text, int width) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 4000), kFlags, text).height();
}
} // namespace

AuthArtwork::AuthArtwork(const AuthPanel& panel, QWidget* parent)
    : QWidget(parent),
      renderer_(assets::find("/assets/sign-in-artwork.svg").value_or(assets::Asset{}).bytes) {
    setObjectName("authArtwork");
    const QFont base = font();
    auto line = [this](const QString& text, const QFont& font, const QColor& colour) {
        blocks_.append({Kind::Line, {{text, font, colour, {}}}});
    };
    // The sign-in panel keeps to sizes and weights the form beside it uses too, but for the
    // title: each other one is a font face more to find and load before the first frame.
    line(panel.eyebrow, sized(base, 14, QFont::DemiBold), kEyebrow);
    line(panel.title, sized(base, 30, QFont::Bold), kWhite);
    line(panel.text, sized(base, 14, QFont::Normal), kText);
    if (!panel.features.isEmpty()) {
        Block grid{Kind::Grid, {}};
        for (const QString& f : panel.features)
            grid.texts.append({QStringLiteral("✓  ") + f, sized(base, 14, QFont::Normal), kWhite, {}});
        blocks_.append(grid);
    }
    for (const auto& [heading, text] : panel.points) {
        line(heading, sized(base, 16, QFont::DemiBold), kWhite);
        line(text, sized(base, 14, QFont::Normal), kText); // as the panel's text above
    }
    if (panel.marks) {
        Block marks{Kind::Marks, {}};
        for (const char* m : {"Secure", "Reliable", "Built for SA businesses"})
            marks.texts.append({m, base, kWhite, {}});
        blocks_.append(marks);
    }
    line(QStringLiteral("Norvy %1. A Daltrex Brand").arg(QDate::currentDate().year()), base, kFooter);

    // Read aloud as the labels it replaces would be.
    QStringList all;
    for (const Block& b : blocks_)
        for (const Text& t : b.texts)
            all << t.text;
    setAccessibleName(panel.title);
    setAccessibleDescription(all.join('\n'));
}

void AuthArtwork::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(); // before painting, as its height may ask the window for more room
}

// Lays the blocks out as a column: centred in the panel between its margins,
// the footer at the bottom, wrapped to the panel's width.
void AuthArtwork::arrange() {
    if (arranged_ == size()) return;
    const int width = std::max(1, this->width() - kLeft - kRight);
    QList<int> heights;
    for (Block& b : blocks_) {
        int h = 0;
        if (b.kind == Kind::Line) {
            h = heightAt(b.texts[0].font, b.texts[0].text, width);
            b.texts[0].rect = QRect(0, 0, width, h);
        } else if (b.kind == Kind::Grid) {
            const int column = std::max(1, (width - kColumnGap) / 2);
            for (int i = 0; i < b.texts.size(); i += 2) {
                const int left = heightAt(b.texts[i].font, b.texts[i].text, column);
                const int right =
                    i + 1 < b.texts.size() ? heightAt(b.texts[i + 1].font, b.texts[i + 1].text, column) : 0;
                const int row = std::max(left, right);
                b.texts[i].rect = QRect(0, h, column, row);
                if (i + 1 < b.texts.size()) b.texts[i + 1].rect = QRect(width - column, h, column, row);
                h += row + kRowGap;
            }
            h -= kRowGap;
        } else {
            int x = 0;
            for (Text& t : b.texts) {
                // Sized as a styled label: its padding, and the width of an "x" split on both sides.
                const QFontMetrics fm(t.font);
                const QRect text = fm.boundingRect(QRect(0, 0, 4000, 4000), kFlags, t.text);
                const int indent = fm.horizontalAdvance(u'x');
                t.pill = QRect(x, 0, text.width() + 2 * kMarkPadX + indent, text.height() + 2 * kMarkPadY);
                t.rect = QRect(x + kMarkPadX + indent / 2, kMarkPadY, text.width() + indent / 2 + 1,
                               text.height());
                h = std::max(h, t.pill.height());
                x += t.pill.width() + kSpacing;
            }
        }
        heights << h;
    }
    int content = 0;
    for (int h : heights)
        content += h;
    content += kSpacing * int(heights.size() - 1);
    const int spare = std::max(0, height() - kTop - kBottom - content);
    // The spare room goes half above the blocks and half above the footer.
    int y = kTop + (spare + 1) / 2;
    for (int i = 0; i < blocks_.size(); ++i) {
        if (i == blocks_.size() - 1) y += spare / 2;
        for (Text& t : blocks_[i].texts) {
            t.rect.translate(kLeft, y);
            t.pill.translate(kLeft, y);
        }
        y += heights[i] + kSpacing;
    }
    setMinimumHeight(kTop + content + kBottom);
    arranged_ = size();
}

void AuthArtwork::paintEvent(QPaintEvent*) {
    arrange();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Fills the panel, keeping the top-right corner where the chart sits.
    const QSizeF art = renderer_.defaultSize();
    const qreal scale = std::max(width() / art.width(), height() / art.height());
    const QSizeF drawn = art * scale;
    renderer_.render(&p, QRectF(width() - drawn.width(), 0, drawn.width(), drawn.height()));
    for (const Block& b : blocks_)
        for (const Text& t : b.texts) {
            p.setFont(t.font);
            if (!t.pill.isNull()) {
                p.setPen(Qt::NoPen);
                p.setBrush(kMark);
                p.drawRoundedRect(t.pill, kMarkRadius, kMarkRadius);
            }
            p.setPen(t.colour);
            p.drawText(t.rect, kFlags, t.text);
        }
}
