#include "MailSettingsScreen.h"

#include "nav/Router.h"
#include "service/MailOperations.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QList<QPair<QString, QString>> kSecurity = {{"STARTTLS (port 587)", "starttls"},
                                                  {"TLS from the start (port 465)", "tls"},
                                                  {"None (a relay on this machine or network)", "none"}};
} // namespace

MailSettingsScreen::MailSettingsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("mailSettingsScreen");
    auto* page = form::scrollPage(this);
    page->addWidget(form::heading("E-mail"));
    page->addWidget(form::line("The mail server your invoices, quotes, statements and invitations go out "
                               "through, so they come from your business."));
    banners_ = new StatusBanners;
    page->addWidget(banners_);
    state_ = new StateView;
    page->addWidget(state_);
    connect(state_, &StateView::retryRequested, this, &MailSettingsScreen::load);

    content_ = form::card();
    auto* v = new QVBoxLayout(content_);
    v->setContentsMargins(20, 16, 20, 16);
    status_ = form::text({}, "muted");
    status_->setObjectName("mailStatus");
    status_->setWordWrap(true);
    v->addWidget(status_);
    auto field = [&](const QString& label, const QString& key, QWidget* editor, bool required = false) {
        form::addField(v, label, editor, required);
        auto* error = form::text({}, "fieldError");
        error->setWordWrap(true);
        error->hide();
        v->addWidget(error);
        fieldErrors_.insert(key, error);
    };
    host_ = form::input("smtp.example.co.za", "mailHost");
    field("SMTP Host", "host", host_, true);
    port_ = new QSpinBox;
    port_->setObjectName("mailPort");
    port_->setRange(1, 65535);
    port_->setValue(587);
    port_->setButtonSymbols(QAbstractSpinBox::NoButtons); // typed, never stepped
    field("Port", "port", port_, true);
    security_ = new QComboBox;
    security_->setObjectName("mailSecurity");
    for (const auto& [text, value] : kSecurity)
        security_->addItem(text, value);
    field("Security", "security", security_, true);
    user_ = form::input("Usually your e-mail address", "mailUser");
    field("User", "username", user_);
    password_ = form::input({}, "mailPassword");
    password_->setEchoMode(QLineEdit::Password);
    field("Password", "password", password_);
    senderName_ = form::input("Mthembu Plumbing", "mailSenderName");
    field("Sender Name", "sender_name", senderName_);
    senderAddress_ = form::input("accounts@mthembu.co.za", "mailSenderAddress");
    field("Sender Address", "sender_address", senderAddress_, true);

    auto* buttons = new QHBoxLayout;
    save_ = form::primary("Save");
    save_->setObjectName("saveMail");
    connect(save_, &QPushButton::clicked, this, &MailSettingsScreen::save);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    v->addLayout(buttons);

    v->addWidget(form::text("Send a test message", "cardTitle"));
    v->addWidget(form::line("Saves the settings, then sends a short message through the server."));
    auto* testRow = new QHBoxLayout;
    testTo_ = form::input("Your own address unless you name another", "mailTestTo");
    testRow->addWidget(testTo_, 1);
    test_ = new QPushButton("Send a test message");
    test_->setObjectName("sendTestMail");
    connect(test_, &QPushButton::clicked, this, &MailSettingsScreen::sendTest);
    testRow->addWidget(test_);
    v->addLayout(testRow);
    auto* outbox = form::link("Open the outbox");
    outbox->setObjectName("openOutbox");
    connect(outbox, &QPushButton::clicked, this, [this] { app_.router->navigate("/settings/outbox"); });
    v->addWidget(outbox, 0, Qt::AlignLeft);
    page->addWidget(content_);
    page->addStretch(1);
    wheel_guard::install(content_);

    connect(app_.session, &AuthSession::portfolioChanged, this, &MailSettingsScreen::load);
    load();
}

void MailSettingsScreen::load() {
    content_->hide();
    state_->show();
    state_->showLoading();
    mail_ops::getMailSettings(*app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
        markReady();
        if (!r) return state_->showError(r.errorOr("Failed to load the mail settings"));
        state_->hide();
        content_->show();
        show(r.payload.value("settings").toObject());
    });
}

void MailSettingsScreen::show(const QJsonObject& s) {
    const bool configured = s.value("configured").toBool();
    status_->setText(configured
                         ? QStringLiteral("Mail goes out through %1.").arg(s.value("host").toString())
                         : QStringLiteral("No mail server is set up: messages wait in the outbox until "
                                          "one is."));
    host_->setText(s.value("host").toString());
    port_->setValue(s.value("port").toInt(587));
    security_->setCurrentIndex(qMax(0, security_->findData(s.value("security").toString())));
    user_->setText(s.value("username").toString());
    password_->clear();
    password_->setPlaceholderText(s.value("password_set").toBool() ? "Kept unless you type a new one" : "");
    senderName_->setText(s.value("sender_name").toString());
    senderAddress_->setText(s.value("sender_address").toString());
}

void MailSettingsScreen::fill(const QString& host, int port, const QString& security, const QString& user,
                              const QString& password, const QString& senderName,
                              const QString& senderAddress) {
    host_->setText(host);
    port_->setValue(port);
    security_->setCurrentIndex(qMax(0, security_->findData(security)));
    user_->setText(user);
    password_->setText(password);
    senderName_->setText(senderName);
    senderAddress_->setText(senderAddress);
}

QJsonObject MailSettingsScreen::entered() const {
    return QJsonObject{{"host", host_->text().trimmed()},
                       {"port", port_->value()},
                       {"security", security_->currentData().toString()},
                       {"username", user_->text().trimmed()},
                       {"password", password_->text()},
                       {"sender_name", senderName_->text().trimmed()},
                       {"sender_address", senderAddress_->text().trimmed()}};
}

void MailSettingsScreen::showFieldErrors(const QJsonObject& errors) {
    for (auto it = fieldErrors_.begin(); it != fieldErrors_.end(); ++it) {
        const QJsonValue e = errors.value(it.key());
        const QString text = e.isArray() ? e.toArray().first().toString() : e.toString();
        it.value()->setText(text);
        it.value()->setVisible(!text.isEmpty());
    }
}

void MailSettingsScreen::saveThen(std::function<void()> next) {
    save_->setEnabled(false);
    test_->setEnabled(false);
    mail_ops::saveMailSettings(
        *app_.service, app_.session->portfolioId(), entered(), this, [this, next](const Reply& r) {
            save_->setEnabled(true);
            test_->setEnabled(true);
            showFieldErrors(r.fieldErrors);
            if (!r) return banners_->setError(r.errorOr("Failed to save the mail settings"));
            show(r.payload.value("settings").toObject());
            next();
        });
}

void MailSettingsScreen::save() {
    saveThen([this] { banners_->setSuccess("Mail settings saved"); });
}

void MailSettingsScreen::sendTest() {
    saveThen([this] {
        test_->setEnabled(false);
        test_->setText("Sending…");
        mail_ops::sendTestMessage(*app_.service, app_.session->portfolioId(), testTo_->text().trimmed(), this,
                                  [this](const Reply& r) {
                                      test_->setEnabled(true);
                                      test_->setText("Send a test message");
                                      if (!r)
                                          return banners_->setWarning(
                                              r.errorOr("The test message was not sent"));
                                      banners_->setSuccess(r.raw.value("message").toString());
                                  });
    });
}
