#pragma once
#include <QImage>
#include <QWidget>

// A pad to draw a signature on with the mouse or a finger: black strokes of width 2 with round
// joins and caps on a transparent image of 800 × 200 pixels, pointer positions scaled from the
// shown size to the image's.
class SignaturePad : public QWidget {
    Q_OBJECT
public:
    explicit SignaturePad(QWidget* parent = nullptr);
    void clear();
    // Whether any pixel was drawn on.
    bool isEmpty() const;
    // The drawing as a PNG data URL; "" when nothing was drawn.
    QString dataUrl() const;
    // Draws a stroke through points given in the widget's coordinates (what the mouse does).
    void stroke(const QList<QPointF>& points);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QPointF toImage(const QPointF& p) const;
    void line(const QPointF& from, const QPointF& to);
    QImage image_;
    QPointF last_;
};
