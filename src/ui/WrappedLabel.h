#pragma once
#include <QLabel>
#include <QList>

// A word-wrapped label that remembers its height for the last few widths it
// was asked about. While a layout settles it asks a wrapped label for its
// height many times over, and QLabel lays the text out afresh every time;
// with a font rich in kerning and alternates that was most of the cost of a
// form's first frame.
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(const QString& text = {}, QWidget* parent = nullptr);
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // What the height depends on besides the font and style, which announce their changes.
    struct Shape {
        QString text;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        bool wrap = true;
        Qt::Alignment alignment;
        bool operator==(const Shape&) const = default;
    };
    Shape shape() const;

    mutable Shape known_;
    mutable QList<QPair<int, int>> heights_; // width and height, newest last
};
