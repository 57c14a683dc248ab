/*
 * Runs registration as a form of two steps that exist side by side, with showStep() hiding one of
 * them, so what was typed survives going back. next() checks the first step; submit() checks the
 * second, sends the registration and, on a usable reply, logs the session in by itself rather than
 * through sign_in::complete(). An affiliate code found in the location is put in the store when
 * the screen is built, goes out with the registration and is removed only once that has succeeded.
 */
#include "SignupScreen.h"

#include "AuthFrame.h"
#include "GoogleBlock.h"
#include "SignInCompletion.h"
#include "core/LocalStore.h"
#include "nav/Router.h"
#include "service/AffiliateOperations.h"
#include "service/AuthOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kTermsUrl = "https://norvy.co.za/terms";
const QString kPrivacyUrl = "https://norvy.co.za/privacy";

// The first field error, else the service's message unless it is "Validation failed".
QString registrationFailure(const Reply& reply) {
    // A QJsonObject iterates in key order, so "first" means first by name: with errors for
    // "password" and "email", the one for "email" is shown. Each field may hold a string or an
    // array of strings; empty arrays and empty strings are skipped.
    auto firstText = [](const QJsonObject& errors) -> QString {
        for (auto it = errors.begin(); it != errors.end(); ++it) {
            if (it.value().isArray() && !it.value().toArray().isEmpty() &&
                it.value().toArray().first().isString())
                return it.value().toArray().first().toString();
            if (it.value().isString() && !it.value().toString().isEmpty()) return it.value().toString();
        }
        return {};
    };
    // The field errors may sit directly in the object or one level down under "errors"; when that
    // nested object exists, only it is searched.
    const QJsonObject& errors = reply.fieldErrors;
    QString text =
        errors.value("errors").isObject() ? firstText(errors.value("errors").toObject()) : firstText(errors);
    if (!text.isEmpty()) return text;
    // reply.error is used only if the service itself sent a text message; otherwise the general
    // sentence below is shown.
    const QString message = reply.raw.value("message").isString() ? reply.error : QString();
    if (!message.isEmpty() && message != "Validation failed") return message;
    return "Failed to create account. Please try again.";
}

// Finds the registration result at whichever depth the service put it: "data", else "message" or
// the data inside it, else the reply itself. May return an object without the expected keys, so
// submit() checks them.
QJsonObject registrationPayload(const QJsonObject& reply) {
    QJsonObject payload;
    const QJsonObject message = reply.value("message").toObject();
    if (reply.value("data").isObject())
        payload = reply.value("data").toObject();
    else if (message.contains("user") || message.contains("data") || message.contains("portfolio"))
        payload = message.contains("data") ? message.value("data").toObject() : message;
    else
        payload = reply;
    // Fills gaps from one more nested "data" without replacing what is there: {"user": U, "data":
    // {"user": V, "tokens": T}} keeps U and gains T.
    const QJsonObject deeper = payload.value("data").toObject();
    for (const char* key : {"user", "portfolio", "tokens", "available_portfolios"})
        if (!payload.contains(key) && deeper.contains(key)) payload.insert(key, deeper.value(key));
    return payload;
}
} // namespace

// Both the "Auto" entry of the country list and submit() use this, so the code the user sees is
// the one applied, as long as the system's time zone and territory stay the same in between.
QString SignupScreen::detectedCountryCode() {
    return registration::detectCountryCode(QString::fromUtf8(QTimeZone::systemTimeZoneId()),
                                           QLocale::territoryToCode(QLocale::system().territory()));
}

// The order in which the steps are appended to steps_ is the index showStep() takes, so
// showStep(0) has to wait until both are in.
SignupScreen::SignupScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("signupScreen");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new AuthFrame(AuthFrame::platformPanel());
    layout->addWidget(frame_);
    QVBoxLayout* f = frame_->form();
    stepLabel_ = form::line({});
    stepLabel_->setObjectName("stepLabel");
    f->addWidget(stepLabel_);

    auto* one = new QWidget;
    auto* l1 = new QVBoxLayout(one);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->setSpacing(14);
    l1->addWidget(form::heading("Personal Information"));
    l1->addWidget(form::line("Let's start with your basic details"));
    l1->addWidget(new GoogleBlock(GoogleBlock::Screen::SignUp, app_));
    first_ = form::input("Enter your first name", "firstName");
    last_ = form::input("Enter your last name", "lastName");
    email_ = form::input("Enter your email address", "email");
    form::addField(l1, "First Name", first_, true);
    form::addField(l1, "Last Name", last_, true);
    form::addField(l1, "Email Address", email_, true);
    auto* phoneRow = new QWidget;
    auto* pr = new QHBoxLayout(phoneRow);
    pr->setContentsMargins(0, 0, 0, 0);
    country_ = new QComboBox;
    country_->setObjectName("countryCode");
    country_->setMinimumHeight(40);
    country_->setFixedWidth(170);
    phoneRow->setMinimumHeight(42);
    // The automatic entry carries no code as its data, unlike the entries below; formValues()
    // passes that on, and the detected code travels separately to the checks and the conversion.
    country_->addItem(QStringLiteral("Auto (+%1)").arg(detectedCountryCode()), QString());
    for (const auto& [code, name] : registration::countryCodes())
        country_->addItem(QStringLiteral("+%1 %2").arg(code, name), code);
    phone_ = form::input("821234567", "phone");
    // textEdited fires for typing but not for setText(), so the correction does not call this
    // again. The text is set only when cleaning changed it, because setText() moves the cursor to
    // the end.
    connect(phone_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString cleaned = registration::cleanPhone(t);
        if (cleaned != t) phone_->setText(cleaned);
    });
    pr->addWidget(country_);
    pr->addWidget(phone_, 1);
    form::addField(l1, "Phone Number", phoneRow);
    l1->addWidget(form::line("Optional + allowed. If starts with 0, we'll apply your country code."));
    auto* nextButton = form::primary("Next");
    nextButton->setObjectName("next");
    connect(nextButton, &QPushButton::clicked, this, &SignupScreen::next);
    l1->addWidget(nextButton);
    f->addWidget(one);
    steps_ << one;

    auto* two = new QWidget;
    auto* l2 = new QVBoxLayout(two);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->setSpacing(14);
    l2->addWidget(form::heading("Security Setup"));
    l2->addWidget(form::line("Create a secure password for your account"));
    password_ = new form::PasswordField("Create a strong password");
    password_->edit()->setObjectName("password");
    confirm_ = new form::PasswordField("Confirm your password");
    confirm_->edit()->setObjectName("confirmation");
    form::addField(l2, "Password", password_, true);
    form::addField(l2, "Confirm Password", confirm_, true);
    auto* terms = new QHBoxLayout;
    terms->setSpacing(4);
    agree_ = new QCheckBox("I agree to the");
    agree_->setObjectName("agree");
    auto* tos = form::link("Terms of Service");
    auto* privacy = form::link("Privacy Policy");
    connect(tos, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(kTermsUrl)); });
    connect(privacy, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(kPrivacyUrl)); });
    terms->addWidget(agree_);
    terms->addWidget(tos);
    terms->addWidget(new QLabel("and"));
    terms->addWidget(privacy);
    terms->addStretch();
    l2->addLayout(terms);
    auto* buttons = new QHBoxLayout;
    auto* previous = new QPushButton("Previous");
    previous->setMinimumHeight(42);
    connect(previous, &QPushButton::clicked, this, [this] { showStep(0); });
    create_ = form::primary("Create Account");
    create_->setObjectName("create");
    connect(create_, &QPushButton::clicked, this, &SignupScreen::submit);
    buttons->addWidget(previous);
    buttons->addWidget(create_, 1);
    l2->addLayout(buttons);
    f->addWidget(two);
    steps_ << two;

    auto* signin = new QHBoxLayout;
    signin->addStretch();
    signin->addWidget(form::line("Already have an account?"));
    auto* here = form::link("Sign in here");
    connect(here, &QPushButton::clicked, this, [this] { app_.router->navigate("/login"); });
    signin->addWidget(here);
    signin->addStretch();
    f->addLayout(signin);
    showStep(0);
    captureReferral(args.location);
    markReady();

    // A signed-in user goes on to where the guard came from, also when the
    // stored session is restored only after this screen was drawn.
    auto goOn = [this] {
        // A restore may end with nobody signed in; the form then stays.
        if (!app_.session->isAuthenticated()) return;
        const QString from = app_.router->current().state.value("from").toString();
        app_.router->replace(from.isEmpty() ? "/dashboard" : from);
    };
    // The zero timer lets the constructor finish before the router replaces the screen, and having
    // `this` as its context drops the call if the screen is destroyed first.
    if (app_.session->isAuthenticated())
        QTimer::singleShot(0, this, goOn);
    else
        connect(app_.session, &AuthSession::restored, this, goOn);
}

// `step` counts from 0 while the label counts from 1: showStep(1) shows "Step 2 of 2".
void SignupScreen::showStep(int step) {
    // Only the step shown takes room, so the card is as tall as it: a stacked widget took the
    // tallest step's height and left a gap under the shorter one.
    for (int i = 0; i < steps_.size(); ++i)
        steps_[i]->setVisible(i == step);
    stepLabel_->setText(QStringLiteral("Step %1 of 2").arg(step + 1));
}

// The values are given by position and nearly all are strings, so a swapped pair would still
// compile; keep the order of registration::Form. Nothing is trimmed here: submit() trims the names
// and the email but sends the password exactly as typed.
registration::Form SignupScreen::formValues() const {
    return registration::Form{first_->text(),
                              last_->text(),
                              email_->text(),
                              phone_->text(),
                              country_->currentData().toString(),
                              password_->text(),
                              confirm_->text(),
                              agree_->isChecked()};
}

// "affiliate" is read only when "aff" is empty or absent. A new valid code replaces the stored
// one, so the latest referral counts.
void SignupScreen::captureReferral(const Location& location) {
    QString code = location.queryValue("aff");
    if (code.isEmpty()) code = location.queryValue("affiliate");
    static const QRegularExpression shape("^[A-Za-z0-9_-]{2,32}$");
    // An ordinary visit has an empty code, which fails the two-character minimum and ends here,
    // leaving a code stored earlier untouched.
    if (!shape.match(code).hasMatch()) return;
    app_.store->setValue("affiliate_code", code);
    const QString mark = "affiliate_click_logged_" + code;
    if (app_.windowStore->contains(mark)) return;
    // The mark is set before the request and the reply is ignored, so a click is sent once per
    // code while windowStore keeps the mark, even if the request fails. The callback captures
    // nothing and so does not depend on this screen still existing.
    app_.windowStore->setValue(mark, "1");
    affiliate_ops::logAffiliateClick(*app_.service, code, nullptr, [](const Reply&) {});
}

void SignupScreen::next() {
    const QString error = registration::stepOneError(formValues());
    if (!error.isEmpty()) return frame_->banners()->setError(error);
    showStep(1);
}

void SignupScreen::submit() {
    // The disabled button doubles as the sign that a registration is under way, so a second call
    // before the reply does nothing.
    if (!create_->isEnabled()) return;
    const registration::Form values = formValues();
    // Detected once, so that the check and the phone conversion below work with the same code.
    const QString detected = detectedCountryCode();
    const QString error = registration::stepTwoError(values, detected);
    if (!error.isEmpty()) return frame_->banners()->setError(error);
    QJsonObject body{{"first_name", values.firstName.trimmed()},
                     {"last_name", values.lastName.trimmed()},
                     {"email", values.email.trimmed()},
                     {"password", values.password}};
    // A blank phone is left out of the body. The result is dereferenced, so this relies on
    // stepTwoError() having refused, for the same values and detected code, a number that cannot
    // be converted.
    if (!values.phone.trimmed().isEmpty())
        body.insert("phone", *registration::internationalPhone(values.phone, values.countryCode, detected));
    // The code may come from an earlier visit to this screen, not only from the current location.
    // It is sent under both keys.
    const QString referral = app_.store->value("affiliate_code");
    if (!referral.isEmpty()) {
        body.insert("affiliate_code", referral);
        body.insert("aff", referral);
    }
    create_->setEnabled(false);
    create_->setText("Creating account...");
    auth_ops::registerUser(*app_.service, body, this, [this](const Reply& r) {
        // Restored before the reply is looked at, so each error path below leaves a form that can
        // be sent again.
        create_->setEnabled(true);
        create_->setText("Create Account");
        // A refusal that is no envelope (no connection, a bare failure) shows as it is.
        if (!r && !r.raw.contains("success")) return frame_->banners()->setFailure(r.error);
        if (!r.confirmed()) return frame_->banners()->setError(registrationFailure(r));
        const QJsonObject payload = registrationPayload(r.raw);
        const QJsonObject user = payload.value("user").toObject(),
                          portfolio = payload.value("portfolio").toObject(),
                          tokens = payload.value("tokens").toObject();
        // All three parts are required before anything is stored, so an incomplete reply leaves
        // the session and the affiliate code as they were. Unlike sign_in::complete(), a missing
        // portfolio is not accepted.
        if (user.isEmpty() || portfolio.isEmpty() || tokens.isEmpty())
            return frame_->banners()->setError("Unexpected registration response. Please try again.");
        QJsonArray list;
        // The new portfolio is marked 1 and the others keep their own numeric mark, or get 0
        // without one: with 5 as the new id, entries 5 (marked 0) and 9 (unmarked) end as 1 and 0.
        for (const QJsonValue& v : payload.value("available_portfolios").toArray()) {
            QJsonObject p = v.toObject();
            p.insert("is_default",
                     p.value("id") == portfolio.value("id") ? 1 : p.value("is_default").toInt(0));
            list.append(p);
        }
        // The session gets at least the new portfolio in its list, marked as default, when the
        // service sends none.
        if (list.isEmpty()) {
            QJsonObject only = portfolio;
            only.insert("is_default", 1);
            list.append(only);
        }
        app_.store->setJson("tokens", tokens);
        app_.session->login(user, portfolio, list, tokens);
        // Removed only now, so that a refused attempt can be repeated with the referral still
        // attached.
        app_.store->remove("affiliate_code");
        app_.router->replace("/dashboard?welcome");
    });
}
