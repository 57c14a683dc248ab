#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

// The one way a screen says it is loading, has nothing to show, or could not
// load: a centred message, with "Retry" after a failure. Never zeros.
class StateView : public QWidget {
    Q_OBJECT
public:
    explicit StateView(QWidget* parent = nullptr);
    void showLoading(const QString& text = "Loading…");
    void showEmpty(const QString& title, const QString& text = {}, const QString& actionText = {});
    void showError(const QString& message);
    QString title() const;
    QString message() const;
    bool isError() const { return error_; }

signals:
    void retryRequested();
    void actionRequested(); // the empty state's button

private:
    QLabel *title_, *message_;
    QPushButton *retry_, *action_;
    bool error_ = false;
};
