#include "GoogleBlock.h"

#include "GoogleSignIn.h"
#include "SignInCompletion.h"
#include "core/Config.h"
#include "core/LocalStore.h"
#include "service/AuthOperations.h"
#include "service/Envelope.h"
#include "service/ServiceClient.h"
#include "ui/WrappedLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
// Blanks keep the text off Google's mark.
const QString kContinue = QStringLiteral("  Continue with Google");

// This program's origin; never a loopback host, so an empty list allows it.
const QString kOrigin = "norvy://app";

bool originAllowed() {
    QStringList allowed;
    for (const QString& o : config::value("GOOGLE_ALLOWED_ORIGINS").split(',')) {
        const QString t = o.trimmed();
        if (!t.isEmpty()) allowed << t;
    }
    return allowed.isEmpty() || allowed.contains(kOrigin);
}

QLabel* note(const QString& text) {
    auto* l = new WrappedLabel(text);
    l->setObjectName("muted");
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Google's "G", as its sign-in buttons show it.
QIcon googleMark() {
    static const QByteArray svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48">)"
        R"(<path fill="#EA4335" d="M24 9.5c3.54 0 6.71 1.22 9.21 3.6l6.85-6.85C35.9 2.38 30.47 0 24 0 14.62 0 6.51 5.38 2.56 13.22l7.98 6.19C12.43 13.72 17.74 9.5 24 9.5z"/>)"
        R"(<path fill="#4285F4" d="M46.98 24.55c0-1.57-.15-3.09-.38-4.55H24v9.02h12.94c-.58 2.96-2.26 5.48-4.78 7.18l7.73 6c4.51-4.18 7.09-10.36 7.09-17.65z"/>)"
        R"(<path fill="#FBBC05" d="M10.53 28.59c-.48-1.45-.76-2.99-.76-4.59s.27-3.14.76-4.59l-7.98-6.19C.92 16.46 0 20.12 0 24c0 3.88.92 7.54 2.56 10.78l7.97-6.19z"/>)"
        R"(<path fill="#34A853" d="M24 48c6.48 0 11.93-2.13 15.89-5.81l-7.73-6c-2.15 1.45-4.92 2.3-8.16 2.3-6.26 0-11.57-4.22-13.47-9.91l-7.98 6.19C6.51 42.62 14.62 48 24 48z"/>)"
        R"(</svg>)";
    QSvgRenderer renderer(svg);
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return QIcon(pixmap);
}
} // namespace

bool GoogleBlock::offered() {
    return !config::value("GOOGLE_CLIENT_ID").isEmpty() && originAllowed();
}

QString GoogleBlock::pictureOf(const QString& credential) {
    const QStringList parts = credential.split('.');
    if (parts.size() != 3) return {};
    QByteArray middle = parts[1].toLatin1();
    middle.append(QByteArray((4 - middle.size() % 4) % 4, '='));
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromBase64(middle, QByteArray::Base64UrlEncoding));
    return doc.object().value("picture").toString();
}

GoogleBlock::GoogleBlock(Screen screen, AppContext& app, QWidget* parent)
    : QWidget(parent), screen_(screen), app_(app) {
    setObjectName("googleBlock");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const bool hasClient = !config::value("GOOGLE_CLIENT_ID").isEmpty();
    if (offered()) {
        button_ = new QPushButton(googleMark(), kContinue);
        button_->setObjectName("googleButton");
        button_->setMinimumHeight(42);
        button_->setMinimumWidth(220);
        button_->setIconSize(QSize(18, 18));
        button_->setCursor(Qt::PointingHandCursor);
        layout->addWidget(button_);
        waiting_ = new QWidget;
        auto* waitRow = new QHBoxLayout(waiting_);
        waitRow->setContentsMargins(0, 0, 0, 0);
        waitRow->addStretch();
        waitRow->addWidget(note("Finish signing in with Google in your browser."));
        auto* cancel = new QPushButton("Cancel");
        cancel->setObjectName("googleCancel");
        cancel->setProperty("kind", "link");
        waitRow->addWidget(cancel);
        waitRow->addStretch();
        waiting_->hide();
        layout->addWidget(waiting_);
        flow_ = new GoogleSignIn(this);
        connect(button_, &QPushButton::clicked, this, [this] {
            showError({});
            setRunning(true);
            flow_->start();
        });
        connect(cancel, &QPushButton::clicked, this, [this] {
            flow_->cancel();
            setRunning(false);
        });
        connect(flow_, &GoogleSignIn::credential, this, &GoogleBlock::signIn);
        connect(flow_, &GoogleSignIn::failed, this, [this](const QString& message) {
            setRunning(false);
            showError(message);
        });
    } else if (hasClient) {
        layout->addWidget(note(QStringLiteral("Google Sign-In is disabled on %1. Add this origin to your "
                                              "Google OAuth client and %2 to enable it.")
                                   .arg(kOrigin, "GOOGLE_ALLOWED_ORIGINS")));
    } else {
        // Said for the person at the screen: no setting names.
        layout->addWidget(note("Google Sign-In isn't set up here."));
        if (screen == Screen::SignIn)
            layout->addWidget(note("Sign in with your email address and password below."));
    }

    alert_ = new QWidget;
    alert_->setObjectName("errorBanner");
    alert_->setAttribute(Qt::WA_StyledBackground);
    auto* alertLayout = new QHBoxLayout(alert_);
    alertLayout->setContentsMargins(12, 8, 12, 8);
    alertText_ = new QLabel;
    alertText_->setObjectName("googleError");
    alertText_->setWordWrap(true);
    alertLayout->addWidget(alertText_);
    alert_->hide();
    layout->addWidget(alert_);

    auto* separator = new QHBoxLayout;
    auto lineWidget = [] {
        auto* f = new QFrame;
        f->setObjectName("separatorLine");
        f->setFixedHeight(1);
        return f;
    };
    separator->addWidget(lineWidget(), 1);
    auto* word = new QLabel(screen == Screen::SignIn ? "or continue with" : "or");
    word->setObjectName("muted");
    separator->addWidget(word);
    separator->addWidget(lineWidget(), 1);
    layout->addSpacing(6);
    layout->addLayout(separator);
}

QString GoogleBlock::error() const {
    return alertText_->text();
}

void GoogleBlock::setRunning(bool running) {
    button_->setEnabled(!running);
    button_->setText(running ? QStringLiteral("  Opening browser…") : kContinue);
    waiting_->setVisible(running);
}

void GoogleBlock::showError(const QString& text) {
    alertText_->setText(text);
    alert_->setVisible(!text.isEmpty());
}

void GoogleBlock::signIn(const QString& idToken) {
    button_->setText("  Signing in...");
    waiting_->hide();
    QJsonObject body{{"id_token", idToken}};
    const QString picture = pictureOf(idToken);
    if (!picture.isEmpty()) body.insert("profile_image", picture);
    const QString referral = screen_ == Screen::SignUp ? app_.store->value("affiliate_code") : QString();
    if (!referral.isEmpty()) {
        body.insert("affiliate_code", referral);
        body.insert("aff", referral);
    }
    auth_ops::googleAuth(*app_.service, body, this, [this, referral](const Reply& r) {
        auto fail = [this](const QString& text) {
            setRunning(false);
            showError(text);
        };
        if (r.failedCall()) return fail(r.errorOr("Google Sign-In failed."));
        const QJsonObject reply = r.raw;
        if (envelope::replyFailed(reply, fail, "Google authentication failed")) return;
        if (!reply.value("success").toBool()) {
            const QString told = reply.value("message").toString();
            return fail(told.isEmpty() ? QStringLiteral("Google authentication failed.") : told);
        }
        if (!referral.isEmpty()) app_.store->remove("affiliate_code");
        sign_in::complete(app_, sign_in::loginPayload(reply), sign_in::Way::Google, this,
                          "Unexpected response from Google auth.", fail,
                          screen_ == Screen::SignUp ? QStringLiteral("/dashboard?welcome") : QString());
    });
}
