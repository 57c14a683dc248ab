#pragma once
#include "ui/DialogFrame.h"

#include <QImage>
#include <QPointF>

class QPushButton;
class QSlider;

// "Crop Employee Photo": the picked picture under a square crop frame with a grid, moved by
// dragging and zoomed from 1 to 3; "Crop & Upload" hands over the JPEG made on the device.
class EmployeePhotoDialog : public DialogFrame {
    Q_OBJECT
public:
    EmployeePhotoDialog(const QImage& image, const QString& fileName, qsizetype fileBytes,
                        QWidget* parent = nullptr);
    // The crop in source pixels for the current zoom and position.
    QRectF crop() const;
    void setZoom(double zoom);
    void confirm();
    void setBusy(bool busy);

signals:
    void cropped(const QByteArray& jpeg, const QString& fileName);
    void failed(const QString& error);

private:
    class View;
    QImage image_;
    QString name_;
    View* view_;
    QSlider* zoom_;
    QPushButton* confirm_;
};
