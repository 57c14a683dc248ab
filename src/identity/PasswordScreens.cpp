#include "PasswordScreens.h"
#include "TimeScale.h"

#include "AuthFrame.h"
#include "nav/Router.h"
#include "service/AuthOperations.h"
#include "service/Envelope.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/StatusBanners.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPushButton* backToSignIn(QWidget* screen, Router& router) {
    auto* back = form::link("Back to sign in");
    QObject::connect(back, &QPushButton::clicked, screen, [&router] { router.navigate("/login"); });
    return back;
}
} // namespace

ForgotPasswordScreen::ForgotPasswordScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("forgotPasswordScreen");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new AuthFrame(
        AuthPanel{"Account Recovery",
                  "Forgot your password?",
                  "No worries! We'll send a secure link to your email that lets you set a new password "
                  "and get back to managing your business.",
                  {},
                  {{"Secure Process", "Password reset links expire after 1 hour for your security"},
                   {"Quick Recovery", "Get back to your account in just a few minutes"}},
                  false});
    layout->addWidget(frame_);
    QVBoxLayout* f = frame_->form();
    f->addWidget(form::heading("Reset Password"));
    f->addWidget(
        form::line("Enter your email address and we'll send you instructions to reset your password."));
    email_ = form::input("you@company.co.za", "email");
    form::addField(f, "Email address", email_);
    send_ = form::primary("Send reset link");
    send_->setObjectName("submit");
    connect(send_, &QPushButton::clicked, this, &ForgotPasswordScreen::submit);
    connect(email_, &QLineEdit::returnPressed, this, &ForgotPasswordScreen::submit);
    f->addWidget(send_);
    f->addWidget(backToSignIn(this, *app_.router), 0, Qt::AlignHCenter);
    markReady();
}

void ForgotPasswordScreen::submit() {
    if (!send_->isEnabled()) return;
    const QString email = email_->text().trimmed();
    if (email.isEmpty()) return frame_->banners()->setError("Please enter your email address.");
    send_->setEnabled(false);
    send_->setText("Sending...");
    auth_ops::forgotPassword(*app_.service, email, this, [this](const Reply& r) {
        send_->setEnabled(true);
        send_->setText("Send reset link");
        if (!r) return frame_->banners()->setFailure(r.errorOr("Failed to request password reset"));
        frame_->banners()->setSuccess(
            "If an account exists with that email, a password reset link has been sent. Check your inbox.");
        const QString told = r.raw.value("message").toObject().value("message").toString();
        app_.notices->notify("Reset link requested",
                             told.isEmpty() ? "If an account exists, a reset link has been sent." : told);
    });
}

ResetPasswordScreen::ResetPasswordScreen(const ScreenArgs& args)
    : app_(args.app), token_(args.location.queryValue("token")) {
    setObjectName("resetPasswordScreen");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new AuthFrame(
        AuthPanel{"Secure Reset",
                  "Set a secure new password",
                  "After setting your new password you'll be able to sign in as usual and access all "
                  "your business data.",
                  {},
                  {},
                  false});
    layout->addWidget(frame_);
    QVBoxLayout* f = frame_->form();
    f->addWidget(form::heading("Set a new password"));
    f->addWidget(form::line("Enter a new password for your account."));
    password_ = new form::PasswordField("New password");
    password_->edit()->setObjectName("password");
    confirm_ = new form::PasswordField("Confirm password");
    confirm_->edit()->setObjectName("confirmation");
    form::addField(f, "New password", password_);
    form::addField(f, "Confirm password", confirm_);
    reset_ = form::primary("Reset password");
    reset_->setObjectName("submit");
    connect(reset_, &QPushButton::clicked, this, &ResetPasswordScreen::submit);
    f->addWidget(reset_);
    f->addWidget(backToSignIn(this, *app_.router), 0, Qt::AlignHCenter);
    markReady();
}

void ResetPasswordScreen::submit() {
    if (!reset_->isEnabled()) return;
    StatusBanners* banners = frame_->banners();
    if (token_.isEmpty())
        return banners->setError(
            "Missing reset token. Please open this page from the secure link in your email.");
    if (password_->text().isEmpty()) return banners->setError("Please enter a new password.");
    if (password_->text() != confirm_->text()) return banners->setError("Passwords do not match.");
    reset_->setEnabled(false);
    reset_->setText("Resetting...");
    auth_ops::resetPassword(*app_.service, token_, password_->text(), this, [this, banners](const Reply& r) {
        reset_->setEnabled(true);
        reset_->setText("Reset password");
        if (!r) return banners->setFailure(r.errorOr("Failed to reset password"));
        banners->setSuccess("Your password has been updated. You can now sign in.");
        QTimer::singleShot(timing::scaled(1500), this, [this] { app_.router->replace("/login"); });
    });
}
