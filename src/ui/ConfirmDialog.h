#pragma once
#include "DialogFrame.h"

#include <functional>

class QPushButton;

// "Are you sure?" with the record named in plain text. Confirming runs the
// action, which answers with an error text ("" for done): the dialog closes
// on success and shows the error otherwise, so nothing fails silently.
class ConfirmDialog : public DialogFrame {
    Q_OBJECT
public:
    using Done = std::function<void(const QString& error)>;
    using Action = std::function<void(Done done)>;

    ConfirmDialog(const QString& title, const QString& message, const QString& confirmText, Action action,
                  QWidget* parent = nullptr, bool danger = true);
    void addNote(const QString& text);
    // What the confirm button says while the action runs ("Deleting...").
    void setBusyText(const QString& text) { busyText_ = text; }
    QPushButton* confirmButton() const { return confirm_; }
    // Opens a dialog that deletes itself when closed.
    static ConfirmDialog* ask(QWidget* parent, const QString& title, const QString& message,
                              const QString& confirmText, Action action, bool danger = true);

private:
    QPushButton *confirm_, *cancel_;
    QString confirmText_, busyText_ = "Working...";
};
