#include "PaymentGatewaysScreen.h"

#include "GatewayDialogs.h"
#include "PayRules.h"
#include "core/Formats.h"
#include "service/PaymentOperations.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QList<RecordColumn> columns() {
    return {
        RecordColumn::of("Name", "gateway_name", 200).emphasised(),
        RecordColumn::computed(
            "Type",
            [](const QJsonObject& g) { return pay_rules::typeName(g.value("gateway_type").toString()); },
            100),
        RecordColumn::computed("Credentials",
                               [](const QJsonObject& g) {
                                   QStringList parts;
                                   if (const QString id = g.value("merchant_id").toString(); !id.isEmpty())
                                       parts << "ID: " + id;
                                   if (const QString key = g.value("merchant_key_masked").toString();
                                       !key.isEmpty())
                                       parts << "Key: " + key;
                                   if (g.value("has_passphrase").toBool())
                                       parts << QStringLiteral("Passphrase: ••••");
                                   return parts.join("  ");
                               }),
        RecordColumn::computed(
            "Status",
            [](const QJsonObject& g) { return g.value("is_active").toBool() ? "Active" : "Inactive"; }, 90)
            .toned([](const QJsonObject& g) {
                return g.value("is_active").toBool() ? QStringLiteral("good") : QStringLiteral("muted");
            }),
        RecordColumn::computed(
            "Mode", [](const QJsonObject& g) { return g.value("test_mode").toBool() ? "Test" : "Live"; }, 70)
            .toned([](const QJsonObject& g) {
                return g.value("test_mode").toBool() ? QStringLiteral("warn") : QStringLiteral("info");
            }),
        RecordColumn::computed(
            "Default", [](const QJsonObject& g) { return g.value("is_default").toBool() ? "Default" : ""; },
            80),
        RecordColumn::computed(
            "Created",
            [](const QJsonObject& g) { return formats::shortDate(g.value("created_at").toString()); }, 110),
        [] {
            RecordColumn a = RecordColumn::of("Actions", {}, 112).as(RecordColumn::Actions);
            a.actions = {"document", "refresh", "x"};
            a.actionTips = {"Edit", "Switch on or off", "Delete"};
            return a;
        }()};
}

} // namespace

PaymentGatewaysScreen::PaymentGatewaysScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("paymentGatewaysScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Payment Gateways"));
    titles->addWidget(form::line("Configure payment gateway integrations for processing payments"));
    top->addLayout(titles, 1);
    auto* add = form::primary(" Add Gateway");
    add->setObjectName("addGateway");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(add, &QPushButton::clicked, this, &PaymentGatewaysScreen::openAdd);
    top->addWidget(add, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    configured_ = form::card();
    auto* cv = new QVBoxLayout(configured_);
    cv->setContentsMargins(20, 16, 20, 16);
    cv->addWidget(form::text("Configured Gateways", "cardTitle"));
    cv->addWidget(form::text("Manage your existing payment gateway integrations", "muted"));
    list_ = new RecordListView(columns());
    list_->table()->setObjectName("gatewayTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            payment_ops::getPaymentGateways(*app_.service, portfolioId(), ctx, [done](const Reply& r) {
                done(r.withFallback("Failed to load payment gateways"));
            });
        },
        {"gateways"}, 0);
    // "Configured Gateways" shows once there is one.
    list_->onLoaded([this](const Reply&) {
        configured_->setVisible(!list_->records().isEmpty());
        markReady();
    });
    list_->onFailed([this](const QString& error) {
        banners_->setError(error);
        markReady();
    });
    connect(list_, &RecordListView::activated, this, &PaymentGatewaysScreen::openEdit);
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& g) {
        if (action == 0)
            openEdit(g);
        else if (action == 1)
            toggle(g);
        else
            askDelete(g);
    });
    cv->addWidget(list_);
    v->addWidget(configured_);
    v->addWidget(paymentNotices());
    v->addWidget(howItWorks());
    v->addStretch();
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    list_->restart();
}

// What the service told of online payments: each received, what of it was kept as client
// credit, each refund.
QWidget* PaymentGatewaysScreen::paymentNotices() {
    auto* card = form::card();
    card->setObjectName("paymentNotices");
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(20, 16, 20, 16);
    cv->addWidget(form::text("Online Payments", "cardTitle"));
    cv->addWidget(form::text(
        "What came in through your gateways, what was kept as client credit, and refunds", "muted"));
    notices_ = new RecordListView({RecordColumn::of("Date", "created_at", 110).as(RecordColumn::Date),
                                   RecordColumn::of("Invoice", "invoice_number", 110),
                                   RecordColumn::of("Amount", "amount", 110).as(RecordColumn::Money),
                                   RecordColumn::of("What happened", "message")});
    notices_->table()->setObjectName("noticeTable");
    notices_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            payment_ops::getPaymentNotices(*app_.service, portfolioId(), 0, ctx, std::move(done));
        },
        {"notices"}, 0);
    notices_->onFailed([this](const QString& error) { banners_->setError(error); });
    connect(app_.session, &AuthSession::portfolioChanged, notices_, &RecordListView::restart);
    notices_->restart();
    cv->addWidget(notices_);
    return card;
}

qint64 PaymentGatewaysScreen::portfolioId() const {
    return app_.session->portfolioId();
}

QWidget* PaymentGatewaysScreen::howItWorks() {
    auto* card = form::card();
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(20, 16, 20, 16);
    v->addWidget(form::text("How it works", "cardTitle"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    const QList<QPair<QString, QString>> steps = {
        {"Choose a Gateway",
         "Select from PayFast, Yoco, or iKhokha. Sign up with the provider and get your credentials."},
        {"Configure Settings",
         "Enter your merchant credentials and choose between test or live mode for processing payments."},
        {"Start Accepting Payments",
         "Activate the gateway and start processing online payments securely through your invoices."}};
    for (int i = 0; i < steps.size(); ++i) {
        auto* box = new QVBoxLayout;
        box->addWidget(form::text(QStringLiteral("%1. %2").arg(i + 1).arg(steps[i].first), "fieldLabel"));
        box->addWidget(form::text(steps[i].second, "muted"));
        grid->addLayout(box, 0, i, Qt::AlignTop);
        grid->setColumnStretch(i, 1);
    }
    v->addLayout(grid);
    return card;
}

void PaymentGatewaysScreen::openAdd() {
    const QString name = app_.session->portfolio().value("name").toString();
    auto* dialog = new AddGatewayDialog(
        name,
        [this](const QJsonObject& body, std::function<void(const Reply&)> done) {
            payment_ops::createPaymentGateway(
                *app_.service, portfolioId(), body, this, [this, done](const Reply& r) {
                    const Reply reply = r.withFallback("Failed to create gateway");
                    if (!reply) return done(reply);
                    const QString message =
                        reply.payload.value("message").toString(reply.raw.value("message").toString());
                    banners_->setSuccess(message.isEmpty() ? "Gateway created successfully" : message);
                    list_->restart();
                    done(reply);
                });
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PaymentGatewaysScreen::openEdit(const QJsonObject& gateway) {
    const qint64 gid = gateway.value("id").toInteger();
    auto* dialog = new EditGatewayDialog(
        gateway,
        [this, gid](const QJsonObject& body, std::function<void(const Reply&)> done) {
            payment_ops::updatePaymentGateway(
                *app_.service, portfolioId(), gid, body, this, [this, done](const Reply& r) {
                    const Reply reply = r.withFallback("Failed to update gateway");
                    if (!reply) return done(reply);
                    banners_->setSuccess("Gateway updated successfully");
                    list_->reload();
                    done(reply);
                });
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PaymentGatewaysScreen::toggle(const QJsonObject& gateway) {
    const bool on = !gateway.value("is_active").toBool();
    payment_ops::updatePaymentGateway(*app_.service, portfolioId(), gateway.value("id").toInteger(),
                                      {{"is_active", on}}, this, [this, on](const Reply& r) {
                                          const Reply reply = r.withFallback("Failed to update gateway");
                                          if (!reply) return banners_->setError(reply.error);
                                          banners_->setSuccess(on ? "Gateway enabled" : "Gateway disabled");
                                          list_->reload();
                                      });
}

void PaymentGatewaysScreen::askDelete(const QJsonObject& gateway) {
    const qint64 gid = gateway.value("id").toInteger();
    ConfirmDialog::ask(this, "Delete Gateway", "Are you sure you want to delete this payment gateway?",
                       "Delete", [this, gid](ConfirmDialog::Done done) {
                           payment_ops::deletePaymentGateway(
                               *app_.service, portfolioId(), gid, this, [this, done](const Reply& r) {
                                   const Reply reply = r.withFallback("Failed to delete gateway");
                                   if (!reply) return done(reply.error);
                                   banners_->setSuccess("Gateway deleted successfully");
                                   list_->restart();
                                   done({});
                               });
                       });
}
