#include "PortfolioDetailScreen.h"

#include "PortfolioDialog.h"

#include "Money.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/Envelope.h"
#include "service/PortfolioOperations.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "ui/Appearance.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/StatCard.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

StatCard* statCard(const QString& title, const QString& value) {
    auto* card = new StatCard(title);
    card->setValue(value);
    return card;
}

QString money(const QJsonValue& v, const QString& currency) {
    return Money::fromJsonOrZero(v).display(currency);
}
} // namespace

PortfolioDetailScreen::PortfolioDetailScreen(const ScreenArgs& args)
    : app_(args.app), id_(args.params.value("portfolioId").toLongLong()),
      editAtOnce_(args.location.queryValue("edit") == "true") {
    setObjectName("portfolioDetailScreen");
    layout_ = form::scrollPage(this);
    banners_ = new StatusBanners;
    layout_->addWidget(banners_);
    state_ = new StateView;
    state_->showLoading("Loading portfolio…");
    connect(state_, &StateView::retryRequested, this, &PortfolioDetailScreen::load);
    connect(state_, &StateView::actionRequested, this, [this] { app_.router->navigate("/portfolios"); });
    layout_->addWidget(state_);
    layout_->addStretch();
    load();
}

void PortfolioDetailScreen::load() {
    const auto notFound = [this] {
        state_->showEmpty("Portfolio not found", "It may have been deleted, or you are no longer a member.",
                          "Back to Portfolios");
    };
    if (id_ <= 0) {
        notFound();
        return markReady();
    }
    state_->showLoading("Loading portfolio…");
    portfolio_ops::getPortfolio(*app_.service, id_, this, [this, notFound](const Reply& result) {
        const Reply r = result.withFallback("Failed to load portfolio details");
        portfolio_ = r.payload.value("portfolio").toObject();
        if (portfolio_.isEmpty()) portfolio_ = r.raw.value("portfolio").toObject();
        markReady();
        if (!r && r.status == 404) return notFound();
        if (!r) return state_->showError(r.error); // the error stays, with Retry
        if (portfolio_.isEmpty()) return notFound();
        state_->hide();
        show();
        if (editAtOnce_) openEdit();
    });
}

PortfolioDialog* PortfolioDetailScreen::openEdit() {
    auto* dialog = new PortfolioDialog(app_, PortfolioDialog::Mode::Edit, portfolio_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PortfolioDialog::saved, this, [this](const QJsonObject& p) {
        for (auto it = p.begin(); it != p.end(); ++it)
            portfolio_.insert(it.key(), it.value());
        show();
    });
    dialog->open();
    return dialog;
}

void PortfolioDetailScreen::show() {
    if (content_) {
        layout_->removeWidget(content_);
        content_->deleteLater();
    }
    content_ = new QWidget;
    auto* v = new QVBoxLayout(content_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    layout_->insertWidget(0, content_);
    const QString currency = portfolio_.value("currency").toString("ZAR");
    auto* top = new QHBoxLayout;
    auto* back = new QPushButton(" Back");
    back->setIcon(icons::icon("chevron-left", app_.appearance->colour("text")));
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/portfolios"); });
    top->addWidget(back);
    auto* titles = new QVBoxLayout;
    auto* name = form::heading(portfolio_.value("name").toString());
    name->setTextFormat(Qt::PlainText);
    titles->addWidget(name);
    const QString description = portfolio_.value("description").toString();
    if (!description.isEmpty()) titles->addWidget(form::line(description));
    auto* badges = new QHBoxLayout;
    badges->addWidget(
        form::text(portfolio_.value("user_role").toString(portfolio_.value("role").toString()), "chip"));
    badges->addWidget(form::text(
        portfolio_.value("status").toString("active") == "active" ? "Active" : "Inactive", "chip"));
    badges->addStretch();
    titles->addLayout(badges);
    top->addLayout(titles, 1);
    auto* edit = new QPushButton("Edit");
    edit->setObjectName("edit");
    connect(edit, &QPushButton::clicked, this, &PortfolioDetailScreen::openEdit);
    top->addWidget(edit, 0, Qt::AlignTop);
    top->addWidget(new QPushButton("Settings"), 0, Qt::AlignTop); // no action yet
    v->addLayout(top);

    const QJsonObject stats = portfolio_.value("stats").toObject();
    auto* cards = new QGridLayout;
    cards->setSpacing(16);
    cards->addWidget(statCard("Clients", QString::number(stats.value("client_count").toInteger())), 0, 0);
    cards->addWidget(statCard("Invoices", QString::number(stats.value("total_invoices").toInteger())), 0, 1);
    cards->addWidget(statCard("Revenue", money(stats.value("total_revenue"), currency)), 0, 2);
    cards->addWidget(statCard("Pending", money(stats.value("pending_amount"), currency)), 0, 3);
    v->addLayout(cards);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(16);
    auto* summary = new QFrame;
    summary->setObjectName("card");
    auto* sv = new QVBoxLayout(summary);
    sv->setContentsMargins(20, 16, 20, 16);
    sv->addWidget(form::text("Financial Summary", "cardTitle"));
    for (const auto& [label, key] : QList<QPair<QString, QString>>{{"Total Revenue", "total_revenue"},
                                                                   {"Pending Payments", "pending_amount"},
                                                                   {"Overdue Amount", "overdue_amount"}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(form::text(label, "muted"));
        row->addStretch();
        row->addWidget(form::text(money(stats.value(key), currency), "fieldLabel"));
        sv->addLayout(row);
    }
    sv->addStretch();
    lower->addWidget(summary, 1);
    auto* activity = new QFrame;
    activity->setObjectName("card");
    auto* av = new QVBoxLayout(activity);
    av->setContentsMargins(20, 16, 20, 16);
    av->addWidget(form::text("Recent Activity", "cardTitle"));
    const QJsonArray entries = portfolio_.value("recent_activity").toArray();
    if (entries.isEmpty()) av->addWidget(form::text("No recent activity", "muted"));
    for (const QJsonValue& e : entries) {
        const QJsonObject o = e.toObject();
        const bool invoice = o.value("type").toString() == "invoice";
        auto* row = new QHBoxLayout;
        row->addWidget(form::text(
            (invoice ? "Invoice " : "Client ") + o.value("reference").toVariant().toString(), "fieldLabel"));
        row->addWidget(form::text(formats::dateTime(o.value("created_at").toString()), "muted"));
        row->addStretch();
        if (invoice && !o.value("amount").isNull() && !o.value("amount").isUndefined())
            row->addWidget(form::text(money(o.value("amount"), currency)));
        av->addLayout(row);
    }
    av->addStretch();
    lower->addWidget(activity, 1);
    v->addLayout(lower);
}
