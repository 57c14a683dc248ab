#pragma once
#include <QDialog>

class QLabel;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The frame every dialog is built in: a title, a body that scrolls, an error
// line and a button bar that stays in view, so the dialog fits a 1366×768
// screen whatever its content.
class DialogFrame : public QDialog {
    Q_OBJECT
public:
    DialogFrame(const QString& title, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return body_; }
    QHBoxLayout* buttons() const { return buttons_; }
    QPushButton* addButton(const QString& text, const QString& kind = {}); // kind "primary", "danger"
    // A failure shown above the buttons (plain text, so names with "<" stay names).
    void setError(const QString& text);
    QString error() const;
    void setSubtitle(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel *subtitle_, *error_;
    QVBoxLayout* body_;
    QHBoxLayout* buttons_;
};
