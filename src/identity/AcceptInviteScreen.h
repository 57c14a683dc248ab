#pragma once
#include "nav/AppContext.h"
#include "service/Reply.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace form {
class PasswordField;
}

// "/accept-invite": joins the portfolio of an invitation, making an account on
// the way for a newcomer. Someone with an account accepts signed in: without a
// session the screen leads through the sign-in and back to the invitation.
class AcceptInviteScreen : public Screen {
    Q_OBJECT
public:
    explicit AcceptInviteScreen(const ScreenArgs& args);

    // The text a failed acceptance shows, from the failure's text; empty when
    // it asks for new-account details instead.
    static QString failureText(const Reply& refusal, bool* wantsDetails);

private:
    enum class State { Start, Accepting, Accepted, Failed };
    void accept();
    void setState(State state);
    void setNewAccount(bool on);
    void refresh();
    QString token() const;

    AppContext& app_;
    QString token_;
    bool newAccount_ = false;
    State state_ = State::Start;
    QLineEdit* pasted_ = nullptr;
    QWidget *existingHint_, *accountBox_;
    QLineEdit *first_, *last_;
    form::PasswordField *password_, *confirm_;
    QLabel *lengthHint_, *matchHint_, *status_, *error_;
    QPushButton *acceptButton_, *tryAgain_;
};
