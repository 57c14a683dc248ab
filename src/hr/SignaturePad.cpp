#include "SignaturePad.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>

SignaturePad::SignaturePad(QWidget* parent) : QWidget(parent), image_(800, 200, QImage::Format_ARGB32) {
    setObjectName("signaturePad");
    setMinimumSize(320, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(150);
    setCursor(Qt::CrossCursor);
    clear();
}

void SignaturePad::clear() {
    image_.fill(Qt::transparent);
    update();
}

bool SignaturePad::isEmpty() const {
    for (int y = 0; y < image_.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        for (int x = 0; x < image_.width(); ++x)
            if (row[x] != 0) return false;
    }
    return true;
}

QString SignaturePad::dataUrl() const {
    if (isEmpty()) return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image_.save(&buffer, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(png.toBase64());
}

QPointF SignaturePad::toImage(const QPointF& p) const {
    return {p.x() * image_.width() / qMax(1, width()), p.y() * image_.height() / qMax(1, height())};
}

void SignaturePad::line(const QPointF& from, const QPointF& to) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(toImage(from), toImage(to));
    update();
}

void SignaturePad::stroke(const QList<QPointF>& points) {
    for (qsizetype i = 1; i < points.size(); ++i)
        line(points[i - 1], points[i]);
}

void SignaturePad::mousePressEvent(QMouseEvent* e) {
    last_ = e->position();
    line(last_, last_ + QPointF(0.1, 0.1));
}

void SignaturePad::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    line(last_, e->position());
    last_ = e->position();
}

void SignaturePad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor("#9aa5b1"), 1, Qt::DashLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawImage(rect(), image_);
}
