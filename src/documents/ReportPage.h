#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>
#include <memory>

// Drawing on A4 pages of a business report in millimetres: text, rules, boxes, pictures and tables
// that flow over as many pages as their rows need, with the footer on every page.
class ReportPage {
public:
    static constexpr double kWidth = 210, kHeight = 297, kMargin = 14, kBottom = 18, kTopAfterBreak = 22;

    explicit ReportPage(QIODevice* out);
    ~ReportPage();

    double y = kMargin; // where the next element starts, from the page top
    int pageNumber() const { return page_; }

    // Starts a new page when the position lies beyond `threshold`.
    void breakAfter(double threshold);
    // Starts a new page when fewer than `needed` remain above the bottom margin.
    void keepRoom(double needed);
    void newPage();

    enum Align { Left, Right, Centre };
    void text(double x, double baseline, const QString& text, double points, bool bold = false,
              QColor colour = QColor(71, 85, 105), Align align = Left, double width = 0);
    // Text wrapped to `width`; answers the lines drawn at `lineHeight` apart from `top`.
    int wrapped(double x, double top, double width, const QString& text, double points, double lineHeight,
                QColor colour = QColor(71, 85, 105));
    QStringList wrap(const QString& text, double width, double points) const;
    void rule(double x1, double y1, double x2, QColor colour = QColor(203, 213, 225), double thickness = 0.3);
    void box(double x, double top, double width, double height, QColor fill, QColor frame = Qt::transparent);
    void picture(double x, double top, double width, double height, const QImage& image);
    // A heading at the current position, which it moves past.
    void heading(const QString& text, double points, QColor colour = QColor(30, 41, 59));

    struct Column {
        QString header;
        double width = 0; // 0: what is left of the page width
        bool right = false;
    };
    // A table at the current position: the header row, then each row, starting a new page (and
    // repeating the header) whenever a row would reach the bottom margin. List tables shade every
    // other row.
    void table(const QList<Column>& columns, const QList<QStringList>& rows, double points, bool shadeRows);

    // The footer of the last page; call once all content is drawn.
    void finish();

    static const QColor kSlate, kBody, kRule, kHeaderFill, kShade, kLightGrey;

private:
    double mm(double v) const;
    QFont font(double points, bool bold) const;
    void footer();
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    int page_ = 1;
    QString printedAt_;
};
