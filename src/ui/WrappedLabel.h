#pragma once
#include <QFont>
#include <QLabel>
#include <QList>

// A word-wrapped label that remembers its measurements: its size hints and
// its height for the last few widths it was asked about. While a layout
// settles it asks a wrapped label for them many times over, and QLabel lays
// the text out afresh every time (and again after every style or font event,
// even one that changes nothing); with a font rich in kerning and alternates
// that was most of the cost of a form's first frame.
// It also keeps itself as tall as its text needs at the width it is given: a
// layout that does not ask for height-for-width (an item placed with an
// alignment, a grid cell, a window sized by adjustSize) would otherwise give it
// the height of its preferred width and cut the lines a narrower width adds.
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(const QString& text = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight(int width);

private:
    // Everything the measurements depend on; a change to any of them forgets them.
    struct Shape {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QFont font;
        QMargins margins;
        int frame = 0;
        int margin = 0;
        int indent = 0;
        int maximumWidth = 0;
        bool wrap = true;
        Qt::Alignment alignment;
        QSizePolicy policy;
        bool operator==(const Shape&) const = default;
    };
    Shape shape() const;
    // Forgets what was measured for another shape.
    void check() const;
    // Measures the size hints unless they are known for the current shape.
    void measureHints() const;

    mutable Shape known_;
    mutable QSize hint_, minimum_;           // invalid until measured
    mutable QList<QPair<int, int>> heights_; // width and height, newest last
};
