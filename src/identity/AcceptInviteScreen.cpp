#include "AcceptInviteScreen.h"
#include "TimeScale.h"

#include "core/LocalStore.h"
#include "nav/Router.h"
#include "service/Envelope.h"
#include "service/PortfolioOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

QString AcceptInviteScreen::failureText(const Reply& refusal, bool* wantsDetails) {
    *wantsDetails = false;
    const QString m = refusal.error.toLower();
    if (m.contains("not found")) return "Invitation not found or already used.";
    if (m.contains("expired")) return "Invitation expired. Ask the admin to resend.";
    if (m.contains("already accepted")) return "Invitation already accepted.";
    if (m.contains("already in portfolio") || m.contains("already a member"))
        return "Already part of this portfolio.";
    if (m.contains("revoked")) return "Invitation revoked by admin.";
    auto names = [&](const char* field) { return refusal.fieldErrors.contains(field) || m.contains(field); };
    if (refusal.status == 422 || names("first_name") || names("last_name") || names("password")) {
        *wantsDetails = true;
        return "Additional details required to create your account.";
    }
    if (refusal.status == 401) return "You may login first, or provide details below if you are new.";
    return refusal.errorOr("An error occurred");
}

AcceptInviteScreen::AcceptInviteScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("acceptInviteScreen");
    token_ = args.location.queryValue("token").trimmed();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 32, 24, 32);
    auto* card = form::card();
    card->setMinimumWidth(440);
    card->setMaximumWidth(520);
    outer->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
    outer->addStretch();
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(28, 24, 28, 24);
    v->setSpacing(10);
    v->addWidget(form::heading("Accept Invitation"));
    v->addWidget(form::line("Join the shared portfolio to start collaborating"));

    if (token_.isEmpty()) {
        v->addWidget(form::text("No token provided. Paste your invitation token below.", "muted"));
        pasted_ = form::input("Paste token here", "invitationToken");
        form::addField(v, "Invitation Token", pasted_);
        connect(pasted_, &QLineEdit::textChanged, this, &AcceptInviteScreen::refresh);
    }

    existingHint_ = new QWidget;
    auto* eh = new QHBoxLayout(existingHint_);
    eh->setContentsMargins(0, 0, 0, 0);
    eh->addWidget(form::text("Already have an account?", "muted"));
    auto* login = form::link("Login");
    auto* signup = form::link("Sign up");
    // Signing in first comes back here, to the same invitation.
    connect(login, &QPushButton::clicked, this, [this] {
        app_.store->setValue("redirectAfterLogin",
                             "/accept-invite?token=" + QString::fromLatin1(QUrl::toPercentEncoding(token())));
        app_.router->navigate("/login");
    });
    connect(signup, &QPushButton::clicked, this, [this] { app_.router->navigate("/signup"); });
    eh->addWidget(login);
    eh->addWidget(signup);
    eh->addWidget(form::text(" first, or accept directly to create a new account.", "muted"), 1);
    v->addWidget(existingHint_);

    accountBox_ = new QWidget;
    auto* av = new QVBoxLayout(accountBox_);
    av->setContentsMargins(0, 8, 0, 0);
    av->addWidget(form::text("Create Your Account", "cardTitle"));
    av->addWidget(form::text(
        "Provide your details to create an account and accept the invitation. Token valid for 7 days.",
        "muted"));
    first_ = form::input({}, "firstName");
    last_ = form::input({}, "lastName");
    password_ = new form::PasswordField({});
    password_->edit()->setObjectName("password");
    confirm_ = new form::PasswordField({});
    confirm_->edit()->setObjectName("confirmPassword");
    form::addField(av, "First Name", first_, true);
    form::addField(av, "Last Name", last_, true);
    form::addField(av, "Password", password_, true);
    lengthHint_ = form::text("Password must be at least 8 characters", "errorText");
    av->addWidget(lengthHint_);
    form::addField(av, "Confirm Password", confirm_, true);
    matchHint_ = form::text({}, "muted");
    av->addWidget(matchHint_);
    av->addWidget(form::text("Password Requirements:", "fieldLabel"));
    av->addWidget(form::text("• Minimum 8 characters", "muted"));
    av->addWidget(form::text("• Use letters, numbers & symbols", "muted"));
    for (QLineEdit* e : {first_, last_, password_->edit(), confirm_->edit()})
        connect(e, &QLineEdit::textChanged, this, &AcceptInviteScreen::refresh);
    v->addWidget(accountBox_);

    status_ = form::text({}, "muted");
    status_->setObjectName("acceptStatus");
    error_ = form::text({}, "errorText");
    error_->setObjectName("acceptError");
    v->addWidget(error_);
    v->addWidget(status_);
    acceptButton_ = form::primary("Accept Invitation");
    acceptButton_->setObjectName("acceptButton");
    connect(acceptButton_, &QPushButton::clicked, this, &AcceptInviteScreen::accept);
    v->addWidget(acceptButton_);
    tryAgain_ = form::link("Try Again");
    connect(tryAgain_, &QPushButton::clicked, this, [this] {
        error_->clear();
        setState(State::Start);
    });
    v->addWidget(tryAgain_, 0, Qt::AlignHCenter);

    auto* footer = new QHBoxLayout;
    for (const auto& [label, to] : QList<QPair<QString, QString>>{
             {"Login", "/login"}, {"Sign Up", "/signup"}, {"Back", "/portfolios"}}) {
        auto* l = form::link(label);
        connect(l, &QPushButton::clicked, this, [this, to = to] { app_.router->navigate(to); });
        footer->addWidget(l);
    }
    footer->addStretch();
    v->addLayout(footer);

    setNewAccount(args.location.queryValue("type").toLower() == "new");
    setState(State::Start);
    markReady();
}

QString AcceptInviteScreen::token() const {
    return pasted_ ? pasted_->text().trimmed() : token_;
}

void AcceptInviteScreen::setNewAccount(bool on) {
    newAccount_ = on;
    refresh();
}

void AcceptInviteScreen::setState(State state) {
    state_ = state;
    refresh();
}

void AcceptInviteScreen::refresh() {
    const bool signedIn = app_.session->isAuthenticated();
    existingHint_->setVisible(!signedIn && !newAccount_ && !token().isEmpty() && state_ != State::Accepted);
    accountBox_->setVisible(newAccount_ && state_ != State::Accepted);
    const QString pw = password_->text(), again = confirm_->text();
    lengthHint_->setVisible(!pw.isEmpty() && pw.size() < 8);
    matchHint_->setText(again.isEmpty() ? QString()
                        : pw == again   ? "Passwords match"
                                        : "Passwords do not match");
    matchHint_->setObjectName(pw == again ? "muted" : "errorText");
    const bool detailsReady = !first_->text().trimmed().isEmpty() && !last_->text().trimmed().isEmpty() &&
                              pw.size() >= 8 && pw == again;
    acceptButton_->setText(state_ == State::Accepting ? "Accepting..."
                           : state_ == State::Failed  ? "Retry Accept"
                           : newAccount_              ? "Create Account && Accept"
                                                      : "Accept Invitation");
    acceptButton_->setEnabled(state_ != State::Accepting && state_ != State::Accepted && !token().isEmpty() &&
                              (!newAccount_ || detailsReady));
    acceptButton_->setVisible(state_ != State::Accepted);
    tryAgain_->setVisible(state_ == State::Failed);
    if (state_ == State::Accepting)
        status_->setText("Accepting invitation...");
    else if (state_ != State::Accepted)
        status_->clear();
}

void AcceptInviteScreen::accept() {
    error_->clear();
    setState(State::Accepting);
    QJsonObject account;
    if (newAccount_)
        account = {{"first_name", first_->text().trimmed()},
                   {"last_name", last_->text().trimmed()},
                   {"password", password_->text()}};
    portfolio_ops::acceptInvitation(*app_.service, token(), account, this, [this](const Reply& r) {
        if (r.failedCall()) {
            // An existing account accepts signed in: the sign-in comes back here.
            if (r.errorCode == "sign_in_required") {
                setState(State::Accepted);
                status_->setText("An account uses this address: sign in to accept. Redirecting to login...");
                app_.store->setValue("redirectAfterLogin",
                                     "/accept-invite?token=" +
                                         QString::fromLatin1(QUrl::toPercentEncoding(token())));
                QTimer::singleShot(timing::scaled(1200), this, [this] { app_.router->navigate("/login"); });
                return;
            }
            bool wantsDetails = false;
            error_->setText(failureText(r, &wantsDetails));
            if (wantsDetails) setNewAccount(true);
            setState(State::Failed);
            return;
        }
        const QJsonObject reply = r.raw;
        if (envelope::replyFailed(
                reply, [this](const QString& t) { error_->setText(t); }, "Failed to accept invitation") ||
            !reply.value("success").toBool(true)) {
            if (error_->text().isEmpty()) error_->setText("Failed to accept invitation.");
            setState(State::Failed);
            return;
        }
        QJsonValue id = reply.value("data").toObject().value("portfolio_id");
        if (id.isUndefined()) id = envelope::payloadField(reply, "data").toObject().value("portfolio_id");
        if (id.isUndefined()) id = reply.value("message").toObject().value("portfolio_id");
        const QString target = id.isUndefined() ? QStringLiteral("/portfolios")
                                                : QStringLiteral("/portfolios/%1").arg(id.toInteger());
        const bool signedIn = app_.session->isAuthenticated();
        setState(State::Accepted);
        status_->setText(QStringLiteral("Invitation accepted successfully!\nInvitation accepted! %1")
                             .arg(newAccount_ || signedIn ? "Redirecting..." : "Redirecting to login..."));
        if (signedIn) app_.session->refreshPortfolios();
        QTimer::singleShot(timing::scaled(1200), this, [this, target, signedIn] {
            if (signedIn || newAccount_) return app_.router->navigate(target);
            if (target != "/portfolios") app_.store->setValue("redirectAfterLogin", target);
            app_.router->navigate("/login");
        });
    });
}
