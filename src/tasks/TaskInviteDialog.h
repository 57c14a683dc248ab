#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "Invite User to Portfolio" from the task screen: an address and a role, so the person can be
// assigned to tasks once they accept.
class TaskInviteDialog : public DialogFrame {
    Q_OBJECT
public:
    TaskInviteDialog(AppContext& app, QWidget* parent = nullptr);
    QLineEdit* emailField() const { return email_; }
    void send();

signals:
    void invited();

private:
    AppContext& app_;
    QLineEdit* email_;
    QComboBox* role_;
    QPushButton* send_;
};
