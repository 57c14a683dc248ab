#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class AuthFrame;
class QLineEdit;
class QPushButton;
namespace form {
class PasswordField;
}

// "/login": sign in with e-mail and password.
class LoginScreen : public Screen {
    Q_OBJECT
public:
    explicit LoginScreen(const ScreenArgs& args);

private:
    void submit();
    AppContext& app_;
    AuthFrame* frame_;
    QLineEdit* email_;
    form::PasswordField* password_;
    QPushButton* submit_;
};
