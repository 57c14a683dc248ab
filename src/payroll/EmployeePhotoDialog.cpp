#include "EmployeePhotoDialog.h"

#include "PhotoCompressor.h"
#include "ui/FormParts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

// The square viewport: the picture covers it at zoom 1 and is moved by dragging.
class EmployeePhotoDialog::View : public QWidget {
public:
    explicit View(const QImage& image) : image_(image) { setFixedSize(280, 280); }
    double zoom = 1;
    QPointF centre{0.5, 0.5}; // the crop's centre, as a share of the picture

    QRectF crop() const {
        const double side = std::min(image_.width(), image_.height()) / zoom;
        double x = centre.x() * image_.width() - side / 2, y = centre.y() * image_.height() - side / 2;
        x = std::clamp(x, 0.0, image_.width() - side);
        y = std::clamp(y, 0.0, image_.height() - side);
        return {x, y, side, side};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), image_, crop());
        p.setPen(QPen(QColor(255, 255, 255, 160), 1));
        for (int i = 1; i < 3; ++i) {
            p.drawLine(width() * i / 3, 0, width() * i / 3, height());
            p.drawLine(0, height() * i / 3, width(), height() * i / 3);
        }
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    void mousePressEvent(QMouseEvent* e) override { last_ = e->position(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QRectF c = crop();
        const QPointF moved = (last_ - e->position()) * (c.width() / width());
        last_ = e->position();
        const QRectF next = c.translated(moved);
        centre = {std::clamp(next.center().x() / image_.width(), 0.0, 1.0),
                  std::clamp(next.center().y() / image_.height(), 0.0, 1.0)};
        update();
    }

private:
    QImage image_;
    QPointF last_;
};

EmployeePhotoDialog::EmployeePhotoDialog(const QImage& image, const QString& fileName, qsizetype fileBytes,
                                         QWidget* parent)
    : DialogFrame("Crop Employee Photo", parent), image_(image), name_(fileName) {
    setObjectName("employeePhotoDialog");
    setSubtitle("Choose a square crop for the employee profile image. The final upload is compressed to a "
                "maximum of 1 MB.");
    view_ = new View(image_);
    body()->addWidget(view_, 0, Qt::AlignHCenter);
    body()->addWidget(form::fieldLabel("Zoom"));
    zoom_ = new QSlider(Qt::Horizontal);
    zoom_->setObjectName("photoZoom");
    zoom_->setRange(100, 300); // hundredths: 1 to 3 in steps of 0.01
    connect(zoom_, &QSlider::valueChanged, this, [this](int v) {
        view_->zoom = v / 100.0;
        view_->update();
    });
    body()->addWidget(zoom_);
    body()->addWidget(
        form::text("Drag to position the image inside the square crop. The uploaded result is compressed "
                   "to a maximum of 1 MB.",
                   "muted"));
    body()->addWidget(form::text(QStringLiteral("Selected file: %1 (%2 MB)")
                                     .arg(fileName)
                                     .arg(double(fileBytes) / (1024 * 1024), 0, 'f', 2),
                                 "muted"));
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    confirm_ = addButton("Crop & Upload", "primary");
    confirm_->setObjectName("cropUpload");
    connect(confirm_, &QPushButton::clicked, this, &EmployeePhotoDialog::confirm);
}

QRectF EmployeePhotoDialog::crop() const {
    return view_->crop();
}

void EmployeePhotoDialog::setZoom(double zoom) {
    zoom_->setValue(int(std::lround(zoom * 100)));
}

void EmployeePhotoDialog::setBusy(bool busy) {
    confirm_->setEnabled(!busy);
    confirm_->setText(busy ? "Processing..." : "Crop & Upload");
}

void EmployeePhotoDialog::confirm() {
    setBusy(true);
    const photo_compressor::Result r = photo_compressor::compress(image_, crop());
    if (r.jpeg.isEmpty()) {
        setBusy(false);
        emit failed(r.error);
        return;
    }
    emit cropped(r.jpeg, photo_compressor::jpegName(name_));
}
