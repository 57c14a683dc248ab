#include "OutboxScreen.h"

#include "core/Formats.h"
#include "nav/Router.h"
#include "service/MailOperations.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString statusText(const QString& status) {
    static const QHash<QString, QString> texts = {{"sent", "Sent"},
                                                  {"queued", "Queued: no mail server"},
                                                  {"retrying", "Not sent yet"},
                                                  {"failed", "Gave up"}};
    return texts.value(status, status);
}

QList<RecordColumn> columns() {
    return {
        RecordColumn::of("To", "to", 200).emphasised(),
        RecordColumn::of("Subject", "subject"),
        RecordColumn::computed(
            "Status", [](const QJsonObject& m) { return statusText(m.value("status").toString()); }, 170)
            .toned([](const QJsonObject& m) {
                const QString s = m.value("status").toString();
                return s == "sent" ? QStringLiteral("good") : s == "failed" ? QStringLiteral("bad") : "warn";
            }),
        RecordColumn::computed(
            "Server's answer", [](const QJsonObject& m) { return m.value("last_error").toString(); }, 200),
        RecordColumn::computed(
            "Created",
            [](const QJsonObject& m) { return formats::dateTime(m.value("created_at").toString()); }, 150),
        [] {
            RecordColumn a = RecordColumn::of("Actions", {}, 90).as(RecordColumn::Actions);
            a.actions = {"refresh", "x"};
            a.actionTips = {"Send again", "Delete"};
            return a;
        }()};
}

} // namespace

OutboxScreen::OutboxScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("outboxScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Outbox"));
    titles->addWidget(form::line("Every e-mail this portfolio sent or is waiting to send."));
    top->addLayout(titles, 1);
    auto* setUp = new QPushButton("Set up e-mail");
    setUp->setObjectName("setUpMail");
    connect(setUp, &QPushButton::clicked, this, [this] { app_.router->navigate("/settings/email"); });
    top->addWidget(setUp, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    list_ = new RecordListView(columns());
    list_->table()->setObjectName("outboxTable");
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            mail_ops::getOutbox(*app_.service, app_.session->portfolioId(), ctx, [done](const Reply& r) {
                done(r.withFallback("Failed to load the outbox"));
            });
        },
        {"messages"}, 0);
    list_->onLoaded([this](const Reply&) { markReady(); });
    list_->onFailed([this](const QString&) { markReady(); });
    connect(list_, &RecordListView::actionTriggered, this,
            [this](int action, const QJsonObject& m) { action == 0 ? retry(m) : askDelete(m); });
    v->addWidget(list_);
    v->addStretch(1);
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    list_->restart();
}

void OutboxScreen::retry(const QJsonObject& message) {
    if (message.value("status").toString() == "sent")
        return banners_->setSuccess("This message was sent already.");
    mail_ops::retryMessage(*app_.service, app_.session->portfolioId(), message.value("id").toInteger(), this,
                           [this](const Reply& r) {
                               if (!r) return banners_->setError(r.errorOr("Failed to send the message"));
                               banners_->showDelivery(r);
                               list_->restart();
                           });
}

void OutboxScreen::askDelete(const QJsonObject& message) {
    const qint64 id = message.value("id").toInteger();
    ConfirmDialog::ask(this, "Delete Message", "Delete this message from the outbox? It will not be sent.",
                       "Delete", [this, id](ConfirmDialog::Done done) {
                           mail_ops::deleteMessage(*app_.service, app_.session->portfolioId(), id, this,
                                                   [this, done](const Reply& r) {
                                                       if (!r)
                                                           return done(
                                                               r.errorOr("Failed to delete the message"));
                                                       banners_->setSuccess("Message deleted");
                                                       list_->restart();
                                                       done({});
                                                   });
                       });
}
