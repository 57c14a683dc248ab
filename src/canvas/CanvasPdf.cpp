#include "CanvasPdf.h"

#include "CanvasRules.h"
#include "Dates.h"

#include <QBuffer>
#include <QDate>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace canvas_pdf {
namespace {
// Where each block stands on a 10 × 3 grid: five columns of two units over two rows, then the
// bottom row's two halves.
struct Cell {
    QString key;
    int column, row, columns, rows;
};
const QList<Cell>& cells() {
    static const QList<Cell> list = {
        {"key_partners", 0, 0, 2, 2},           {"key_activities", 2, 0, 2, 1},
        {"key_resources", 2, 1, 2, 1},          {"value_propositions", 4, 0, 2, 2},
        {"customer_relationships", 6, 0, 2, 1}, {"channels", 6, 1, 2, 1},
        {"customer_segments", 8, 0, 2, 2},      {"cost_structure", 0, 2, 5, 1},
        {"revenue_streams", 5, 2, 5, 1},
    };
    return list;
}

// Draws the lines into the box at the largest size from 9 pt down to 6 pt at which they fit;
// what still does not fit is cut with a count.
void drawItems(QPainter& p, const QRectF& box, const QStringList& lines) {
    for (qreal size = 9; size >= 6; size -= 0.5) {
        QFont f("DejaVu Sans");
        f.setPointSizeF(size);
        const QFontMetricsF m(f, p.device());
        qreal height = 0;
        for (const QString& line : lines)
            height += m.boundingRect(box, Qt::TextWordWrap, line).height() + m.lineSpacing() * 0.25;
        if (height <= box.height() || size <= 6) {
            p.setFont(f);
            qreal y = box.top();
            for (int i = 0; i < lines.size(); ++i) {
                const QRectF need =
                    m.boundingRect(QRectF(box.left(), y, box.width(), 1e6), Qt::TextWordWrap, lines[i]);
                if (y + need.height() > box.bottom() - m.lineSpacing()) {
                    p.drawText(QRectF(box.left(), y, box.width(), m.lineSpacing()), Qt::AlignLeft,
                               QStringLiteral("… and %1 more").arg(lines.size() - i));
                    return;
                }
                p.drawText(QRectF(box.left(), y, box.width(), need.height()), Qt::TextWordWrap, lines[i]);
                y += need.height() + m.lineSpacing() * 0.25;
            }
            return;
        }
    }
}
} // namespace

QByteArray draw(const QJsonObject& source) {
    const QJsonObject canvas = canvas_rules::withDefaults(source);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setTitle(canvas.value("name").toString());
    writer.setCreator("Norvy");
    QPainter p(&writer);
    const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    const qreal mm = writer.resolution() / 25.4;

    QFont title("DejaVu Sans", 16, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor("#111827"));
    p.drawText(QRectF(page.left(), page.top(), page.width(), 9 * mm), Qt::AlignLeft | Qt::AlignVCenter,
               canvas.value("name").toString());
    QFont small("DejaVu Sans", 9);
    p.setFont(small);
    p.setPen(QColor("#4b5563"));
    p.drawText(QRectF(page.left(), page.top(), page.width(), 9 * mm), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Business Model Canvas · v%1 · %2")
                   .arg(canvas.value("version").toString(),
                        canvas_rules::statusBadge(canvas.value("status").toString())));
    if (const QString d = canvas.value("description").toString().trimmed(); !d.isEmpty())
        p.drawText(QRectF(page.left(), page.top() + 9 * mm, page.width(), 6 * mm),
                   Qt::AlignLeft | Qt::AlignVCenter, d.simplified().left(180));

    const QRectF grid(page.left(), page.top() + 17 * mm, page.width(), page.height() - 25 * mm);
    const qreal unitW = grid.width() / 10, unitH = grid.height() / 3;
    for (const Cell& cell : cells()) {
        const QRectF box(grid.left() + cell.column * unitW, grid.top() + cell.row * unitH,
                         cell.columns * unitW, cell.rows * unitH);
        p.setPen(QPen(QColor("#9ca3af"), 0.3 * mm));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        const QRectF inner = box.adjusted(2.5 * mm, 2 * mm, -2.5 * mm, -2 * mm);
        QFont head("DejaVu Sans", 10, QFont::Bold);
        p.setFont(head);
        p.setPen(QColor("#0f766e"));
        p.drawText(QRectF(inner.left(), inner.top(), inner.width(), 6 * mm), Qt::AlignLeft | Qt::AlignVCenter,
                   canvas_rules::blockTitle(cell.key));
        QStringList lines;
        for (const QJsonValue& v : canvas.value(cell.key).toArray()) {
            const QJsonObject item = v.toObject();
            const QStringList details = canvas_rules::itemDetails(item);
            lines << "• " + canvas_rules::itemName(item) +
                         (details.isEmpty() ? QString() : " — " + details.first());
        }
        p.setPen(QColor("#111827"));
        drawItems(p, inner.adjusted(0, 7 * mm, 0, 0), lines);
    }
    p.setFont(small);
    p.setPen(QColor("#6b7280"));
    p.drawText(QRectF(page.left(), page.bottom() - 6 * mm, page.width(), 6 * mm),
               Qt::AlignLeft | Qt::AlignVCenter,
               "Exported from Norvy on " + dates::written(QDate::currentDate()));
    p.end();
    return bytes;
}
} // namespace canvas_pdf
