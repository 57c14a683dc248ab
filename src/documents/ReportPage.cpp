/*
 * Draws report pages on a PDF writer, taking positions in millimetres from the page's top left
 * corner and turning them into printer dots. The flowing parts, heading and table, start at the
 * shared position y and move it down; text, wrapped, rule, box and picture draw where they are
 * told and leave y alone. Page breaks go through newPage, which closes the old page with its
 * footer, and finish must close the last one.
 */
#include "ReportPage.h"

#include "ReportValues.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>

const QColor ReportPage::kSlate(30, 41, 59), ReportPage::kBody(71, 85, 105), ReportPage::kRule(226, 232, 240),
    ReportPage::kHeaderFill(241, 245, 249), ReportPage::kShade(248, 250, 252),
    ReportPage::kLightGrey(148, 163, 184);

namespace {
constexpr int kDpi = 300;
constexpr double kCellPadding = 2;
} // namespace

// Zero page margins put the origin at the paper's corner, so the margins are kept by the drawing
// code. The print time is taken once, so that the footers agree.
ReportPage::ReportPage(QIODevice* out) : writer_(std::make_unique<QPdfWriter>(out)) {
    writer_->setResolution(kDpi);
    writer_->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer_->setCreator("Norvy");
    painter_.begin(writer_.get());
    painter_.setRenderHint(QPainter::Antialiasing);
    printedAt_ = report_values::dateTime(QDateTime::currentDateTime());
}

ReportPage::~ReportPage() {
    if (painter_.isActive()) painter_.end();
}

double ReportPage::mm(double v) const {
    return v * kDpi / 25.4;
}

// 8 points give 8 * 300 / 72 = 33.3, so 33 dots; the lower bound of 1 is there because Qt refuses
// a pixel size of 0.
QFont ReportPage::font(double points, bool bold) const {
    QFont f("Helvetica");
    f.setStyleHint(QFont::SansSerif);
    // Points are 1/72 inch; the painter's units are the writer's dots.
    f.setPixelSize(std::max(1, qRound(points * kDpi / 72.0)));
    f.setBold(bold);
    // No ligatures, so "cash flow" is read back as typed, not with "ﬂ".
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

void ReportPage::breakAfter(double threshold) {
    if (y > threshold) newPage();
}

// The limit is 297 - 18 = 279: at y = 270 a need of 10 breaks the page and 9 does not.
void ReportPage::keepRoom(double needed) {
    if (y + needed > kHeight - kBottom) newPage();
}

void ReportPage::newPage() {
    // The footer comes before the writer moves on and before the count rises, so it lands on the
    // page being left with that page's number.
    footer();
    writer_->newPage();
    ++page_;
    y = kTopAfterBreak;
}

void ReportPage::text(double x, double baseline, const QString& s, double points, bool bold, QColor colour,
                      Align align, double width) {
    painter_.setFont(font(points, bold));
    painter_.setPen(colour);
    const QFontMetricsF m(painter_.font(), writer_.get());
    double left = mm(x);
    const double advance = m.horizontalAdvance(s);
    if (align == Right) left = mm(x + width) - advance;
    if (align == Centre) left = mm(x + width / 2) - advance / 2;
    painter_.drawText(QPointF(left, mm(baseline)), s);
}

// Fills lines greedily, word by word. A word wider than the width keeps a line to itself uncut,
// runs of spaces shrink to one, and an empty paragraph still yields an empty line.
QStringList ReportPage::wrap(const QString& s, double width, double points) const {
    const QFontMetricsF m(font(points, false), writer_.get());
    QStringList lines;
    for (const QString& paragraph : s.split('\n')) {
        QString line;
        for (const QString& word : paragraph.split(' ', Qt::SkipEmptyParts)) {
            const QString tried = line.isEmpty() ? word : line + ' ' + word;
            if (!line.isEmpty() && m.horizontalAdvance(tried) > mm(width)) {
                lines << line;
                line = word;
            } else {
                line = tried;
            }
        }
        lines << line;
    }
    return lines;
}

// text() places baselines, so line i sits 1 mm above the end of its strip: top 100 and height 5
// give 104, then 109.
int ReportPage::wrapped(double x, double top, double width, const QString& s, double points,
                        double lineHeight, QColor colour) {
    const QStringList lines = wrap(s, width, points);
    for (int i = 0; i < lines.size(); ++i)
        text(x, top + lineHeight * (i + 1) - 1, lines[i], points, false, colour);
    return int(lines.size());
}

void ReportPage::rule(double x1, double y1, double x2, QColor colour, double thickness) {
    painter_.setPen(QPen(colour, mm(thickness)));
    painter_.drawLine(QPointF(mm(x1), mm(y1)), QPointF(mm(x2), mm(y1)));
}

void ReportPage::box(double x, double top, double width, double height, QColor fill, QColor frame) {
    painter_.setPen(frame.alpha() == 0 ? QPen(Qt::NoPen) : QPen(frame, mm(0.3)));
    painter_.setBrush(fill);
    painter_.drawRect(QRectF(mm(x), mm(top), mm(width), mm(height)));
    painter_.setBrush(Qt::NoBrush);
}

void ReportPage::picture(double x, double top, double width, double height, const QImage& image) {
    const QImage scaled =
        image.scaled(int(mm(width)), int(mm(height)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const double left = mm(x) + (mm(width) - scaled.width()) / 2,
                 upper = mm(top) + (mm(height) - scaled.height()) / 2;
    painter_.drawImage(QPointF(left, upper), scaled);
}

void ReportPage::heading(const QString& s, double points, QColor colour) {
    // 0.3528 is a point in millimetres, so a 12-point heading has its baseline 6.2 below y and
    // uses 9.2 in all.
    y += points * 0.3528 + 2;
    text(kMargin, y, s, points, true, colour);
    y += 3;
}

void ReportPage::table(const QList<Column>& columns, const QList<QStringList>& rows, double points,
                       bool shadeRows) {
    const double full = kWidth - 2 * kMargin;
    double fixed = 0;
    int open = 0;
    for (const Column& c : columns)
        c.width > 0 ? fixed += c.width : ++open;
    // Columns without a width share the rest equally, at least 10 each: with 102 of 182 fixed, a
    // single open column gets 80.
    QList<double> widths;
    for (const Column& c : columns)
        widths << (c.width > 0 ? c.width : std::max(10.0, (full - fixed) / std::max(1, open)));
    const double lineHeight = points * 0.3528 * 1.2;
    const double rowHeight = lineHeight + 2 * kCellPadding;
    const auto drawRow = [&](const QStringList& cells, bool header, bool shade) {
        double x = kMargin;
        double total = 0;
        for (double w : widths)
            total += w;
        if (header)
            box(kMargin, y, total, rowHeight, kHeaderFill);
        else if (shade)
            box(kMargin, y, total, rowHeight, kShade);
        for (int i = 0; i < widths.size(); ++i) {
            const QString cell = i < cells.size() ? cells[i] : QString();
            const QFontMetricsF m(font(points, header), writer_.get());
            // Cells are cut with an ellipsis, not wrapped, so that rows keep one height and the
            // break test below holds.
            const QString shown = m.elidedText(cell, Qt::ElideRight, mm(widths[i] - 2 * kCellPadding));
            text(x + kCellPadding, y + kCellPadding + lineHeight * 0.8, shown, points, header,
                 header ? kSlate : kBody, columns[i].right ? Right : Left, widths[i] - 2 * kCellPadding);
            x += widths[i];
        }
        y += rowHeight;
        rule(kMargin, y, kMargin + total, kRule, 0.2);
    };
    QStringList headers;
    for (const Column& c : columns)
        headers << c.header;
    // Room for the header and one row, so a header is not left alone at the page foot.
    keepRoom(2 * rowHeight);
    drawRow(headers, true, false);
    for (int r = 0; r < rows.size(); ++r) {
        if (y + rowHeight > kHeight - kBottom) {
            newPage();
            drawRow(headers, true, false);
        }
        drawRow(rows[r], false, shadeRows && r % 2 == 1);
    }
    y += 4;
}

void ReportPage::footer() {
    // At 283 the footer lies below the 279 limit for content.
    const double top = kHeight - 14;
    rule(kMargin, top, kWidth - kMargin, kRule, 0.3);
    text(kMargin, top + 5, QStringLiteral("Page %1").arg(page_), 7, false, kBody);
    text(kMargin, top + 5, "Plimor Business Intelligence", 7, true, kSlate, Centre, kWidth - 2 * kMargin);
    text(kMargin, top + 5, printedAt_, 7, false, kBody, Right, kWidth - 2 * kMargin);
}

void ReportPage::finish() {
    footer();
    painter_.end();
}
