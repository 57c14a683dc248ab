#pragma once
#include <QWidget>

// A full-window spinner with a line of text ("Loading...", "Starting…").
class LoadingScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoadingScreen(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    // Stops the spinner and shows the text as a failure.
    void setFailed(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class QLabel* label_;
    int angle_ = 0;
    bool failed_ = false;
};
