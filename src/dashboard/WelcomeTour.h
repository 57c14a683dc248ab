#pragma once
#include "ui/DialogFrame.h"

#include <QList>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The first-run tour: four slides on what the program does, each with its
// points (details shown on demand) and a way to go there. Closing it by "✕",
// "Skip", "Finish" or Escape emits dismissed(); "Take me there" emits go().
class WelcomeTour : public DialogFrame {
    Q_OBJECT
public:
    explicit WelcomeTour(QWidget* parent = nullptr);
    int slide() const { return slide_; }
    void showSlide(int index);
    QPushButton* button(const QString& text) const;
    QStringList openDetails() const;

signals:
    void dismissed();
    void go(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int slide_ = 0;
    bool leaving_ = false;
    QLabel *title_, *description_, *dots_;
    QVBoxLayout* points_;
    QProgressBar* progress_;
    QPushButton *close_, *skip_, *there_, *back_, *next_, *finish_;
    QList<QLabel*> details_;
};

// The short celebration after the tour: confetti and a large greeting over the
// window for 1.6 seconds, then it removes itself.
class Celebration : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMilliseconds = 1600;
    explicit Celebration(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Piece {
        QPointF start;
        QPointF velocity;
        QColor colour;
        qreal spin;
    };
    QList<Piece> pieces_;
    qint64 started_;
};
