#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class AuthFrame;
class QLineEdit;
class QPushButton;
namespace form {
class PasswordField;
}

// "/forgot-password": asks for a reset link.
class ForgotPasswordScreen : public Screen {
    Q_OBJECT
public:
    explicit ForgotPasswordScreen(const ScreenArgs& args);

private:
    void submit();
    AppContext& app_;
    AuthFrame* frame_;
    QLineEdit* email_;
    QPushButton* send_;
};

// "/reset-password?token=…": sets a new password from the e-mailed link.
class ResetPasswordScreen : public Screen {
    Q_OBJECT
public:
    explicit ResetPasswordScreen(const ScreenArgs& args);

private:
    void submit();
    AppContext& app_;
    QString token_;
    AuthFrame* frame_;
    form::PasswordField *password_, *confirm_;
    QPushButton* reset_;
};
