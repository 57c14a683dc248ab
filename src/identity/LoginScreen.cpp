#include "LoginScreen.h"

#include "AuthFrame.h"
#include "GoogleBlock.h"
#include "SignInCompletion.h"
#include "nav/Router.h"
#include "service/AuthOperations.h"
#include "service/Envelope.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

LoginScreen::LoginScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("loginScreen");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new AuthFrame(AuthFrame::platformPanel());
    layout->addWidget(frame_);
    QVBoxLayout* f = frame_->form();
    f->addWidget(form::heading("Welcome Back"));
    f->addWidget(form::line("Sign in to your Norvy account to continue"));
    f->addWidget(new GoogleBlock(GoogleBlock::Screen::SignIn, app_));
    email_ = form::input("you@company.co.za", "email");
    form::addField(f, "Email address", email_);
    password_ = new form::PasswordField("Enter your password");
    password_->edit()->setObjectName("password");
    form::addField(f, "Password", password_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QCheckBox("Remember me"));
    row->addStretch();
    auto* forgot = form::link("Forgot password?");
    connect(forgot, &QPushButton::clicked, this, [this] { app_.router->navigate("/forgot-password"); });
    row->addWidget(forgot);
    f->addLayout(row);
    submit_ = form::primary("Sign in to Norvy");
    submit_->setObjectName("submit");
    connect(submit_, &QPushButton::clicked, this, &LoginScreen::submit);
    connect(email_, &QLineEdit::returnPressed, this, &LoginScreen::submit);
    connect(password_->edit(), &QLineEdit::returnPressed, this, &LoginScreen::submit);
    f->addWidget(submit_);
    auto* signup = new QHBoxLayout;
    signup->addStretch();
    signup->addWidget(form::line("Don't have an account?"));
    auto* create = form::link("Create account");
    connect(create, &QPushButton::clicked, this, [this] { app_.router->navigate("/signup"); });
    signup->addWidget(create);
    signup->addStretch();
    f->addLayout(signup);
    markReady();

    // A signed-in user goes straight on, also when the stored session is
    // restored only after this screen was drawn.
    auto goOn = [this] {
        if (app_.session->isAuthenticated()) app_.router->replace(sign_in::destination(app_));
    };
    if (app_.session->isAuthenticated())
        QTimer::singleShot(0, this, goOn);
    else
        connect(app_.session, &AuthSession::restored, this, goOn);
}

void LoginScreen::submit() {
    if (!submit_->isEnabled()) return;
    const QString email = email_->text().trimmed();
    const QString password = password_->text();
    StatusBanners* banners = frame_->banners();
    if (email.isEmpty() || password.isEmpty()) return banners->setError("Please fill in all fields");
    submit_->setEnabled(false);
    submit_->setText("Signing in...");
    auto done = [this] {
        submit_->setEnabled(true);
        submit_->setText("Sign in to Norvy");
    };
    auth_ops::login(*app_.service, email, password, this, [this, banners, done](const Reply& r) {
        if (r.failedCall()) {
            done();
            return banners->setFailure(r.error);
        }
        const QJsonObject reply = r.raw;
        auto report = [banners](const QString& t) { banners->setError(t); };
        if (envelope::replyFailed(reply, report, "Login failed")) return done();
        if (!reply.value("success").toBool()) {
            done();
            return banners->setError("Invalid email or password");
        }
        sign_in::complete(app_, sign_in::loginPayload(reply), sign_in::Way::Password, this,
                          "Unexpected login response format", [banners, done](const QString& e) {
                              done();
                              banners->setError(e);
                          });
    });
}
