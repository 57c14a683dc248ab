#pragma once
#include <QList>
#include <QPair>
#include <QStringList>
#include <QSvgRenderer>
#include <QWidget>

// What the artwork panel beside the form says.
struct AuthPanel {
    QString eyebrow;
    QString title;
    QString text;
    QStringList features;                  // a ticked list
    QList<QPair<QString, QString>> points; // heading and line
    bool marks = false;                    // "Secure", "Reliable", "Built for SA businesses"
};

// The panel beside the sign-in forms: the artwork filling it and the panel's
// texts over it, measured once per width and painted here. As a column of
// word-wrapped labels the same texts were measured hundreds of times before
// the first frame, each time shaping the text anew.
class AuthArtwork : public QWidget {
public:
    explicit AuthArtwork(const AuthPanel& panel, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Text {
        QString text;
        QFont font;
        QColor colour;
        QRect rect; // where it is drawn, for the current size
        QRect pill; // a mark's background
    };
    enum class Kind { Line, Grid, Marks };
    struct Block {
        Kind kind;
        QList<Text> texts; // one for a line; the cells of a grid; the marks
    };
    void arrange();

    QList<Block> blocks_; // from the top; the last is the footer
    QSvgRenderer renderer_;
    QSize arranged_;
};
