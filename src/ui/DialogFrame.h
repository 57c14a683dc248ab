#pragma once
#include <QDialog>
#include <QHash>
#include <QJsonObject>

struct Reply;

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

    // A refused save: its text above the buttons (else the fallback) and each
    // field's message beside that field.
    void showRefusal(const Reply& refusal, const QString& fallback = {});
    // Where the service's field `key` shows its message: just under the editor.
    void placeFieldError(const QString& key, QWidget* editor);
    // The service's field errors ({"field": ["message", …]}); a field without one is cleared.
    virtual void setFieldErrors(const QJsonObject& errors);
    virtual QString fieldError(const QString& key) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel *subtitle_, *error_;
    QHash<QString, QLabel*> fieldErrors_;
    QVBoxLayout* body_;
    QHBoxLayout* buttons_;
};
