#include "PortfolioDetailScreen.h"

#include "PortfolioDialog.h"
#include "app/FormParts.h"
#include "app/Router.h"
#include "app/StatusBanners.h"
#include "core/Formats.h"
#include "frame/Appearance.h"
#include "frame/Icons.h"
#include "service/Envelope.h"
#include "service/PortfolioOperations.h"
#include "service/ServiceClient.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFrame* statCard(const QString& title, const QString& value) {
    auto* f = new QFrame;
    f->setObjectName("card");
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(20, 16, 20, 16);
    v->addWidget(form::text(title, "muted"));
    v->addWidget(form::text(value, "statNumber"));
    return f;
}
} // namespace

PortfolioDetailScreen::PortfolioDetailScreen(const ScreenArgs& args)
    : app_(args.app), id_(args.params.value("portfolioId").toLongLong()), editAtOnce_(args.location.queryValue("edit") == "true") {
    setObjectName("portfolioDetailScreen");
    layout_ = form::scrollPage(this);
    banners_ = new StatusBanners;
    layout_->addWidget(banners_);
    layout_->addStretch();
    content_ = form::line("Loading portfolio…");
    layout_->insertWidget(0, content_);
    load();
}

void PortfolioDetailScreen::load() {
    if (id_ <= 0) {
        show();
        return markReady();
    }
    portfolio_ops::getPortfolio(*app_.service, id_, this, [this](const ServiceResult& r) {
        if (!r.ok) banners_->setFailure(r.error);
        else if (!envelope::replyFailed(r.envelope(), [this](const QString& t) { banners_->setError(t); }, "Failed to load portfolio details")) {
            const QJsonObject reply = r.envelope();
            portfolio_ = reply.value("data").toObject().value("portfolio").toObject();
            if (portfolio_.isEmpty()) portfolio_ = reply.value("message").toObject().value("portfolio").toObject();
            if (portfolio_.isEmpty()) portfolio_ = reply.value("portfolio").toObject();
            if (portfolio_.isEmpty()) banners_->setError("Portfolio payload missing");
        }
        show();
        markReady();
        if (editAtOnce_ && !portfolio_.isEmpty()) openEdit();
    });
}

PortfolioDialog* PortfolioDetailScreen::openEdit() {
    auto* dialog = new PortfolioDialog(app_, PortfolioDialog::Mode::Edit, portfolio_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PortfolioDialog::saved, this, [this](const QJsonObject& p) {
        for (auto it = p.begin(); it != p.end(); ++it) portfolio_.insert(it.key(), it.value());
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
    if (portfolio_.isEmpty()) {
        auto* back = new QPushButton("Back to Portfolios");
        connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/portfolios"); });
        v->addWidget(back, 0, Qt::AlignLeft);
        if (banners_->error().isEmpty()) v->addWidget(form::text("Portfolio not found", "cardTitle"));
        return;
    }
    const QString currency = portfolio_.value("currency").toString("ZAR");
    auto* top = new QHBoxLayout;
    auto* back = new QPushButton(" Back");
    back->setIcon(icons::icon("chevron-left", app_.appearance->colour("text")));
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/portfolios"); });
    top->addWidget(back);
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading(portfolio_.value("name").toString()));
    const QString description = portfolio_.value("description").toString();
    if (!description.isEmpty()) titles->addWidget(form::line(description));
    auto* badges = new QHBoxLayout;
    badges->addWidget(form::text(portfolio_.value("user_role").toString(portfolio_.value("role").toString()), "chip"));
    badges->addWidget(form::text(portfolio_.value("status").toString("active") == "active" ? "Active" : "Inactive", "chip"));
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
    cards->addWidget(statCard("Revenue", formats::money(formats::amount(stats.value("total_revenue")), currency)), 0, 2);
    cards->addWidget(statCard("Pending", formats::money(formats::amount(stats.value("pending_amount")), currency)), 0, 3);
    v->addLayout(cards);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(16);
    auto* summary = new QFrame;
    summary->setObjectName("card");
    auto* sv = new QVBoxLayout(summary);
    sv->setContentsMargins(20, 16, 20, 16);
    sv->addWidget(form::text("Financial Summary", "cardTitle"));
    for (const auto& [label, key] : QList<QPair<QString, QString>>{
             {"Total Revenue", "total_revenue"}, {"Pending Payments", "pending_amount"}, {"Overdue Amount", "overdue_amount"}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(form::text(label, "muted"));
        row->addStretch();
        row->addWidget(form::text(formats::money(formats::amount(stats.value(key)), currency), "fieldLabel"));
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
        row->addWidget(form::text((invoice ? "Invoice " : "Client ") + o.value("reference").toVariant().toString(), "fieldLabel"));
        row->addWidget(form::text(formats::dateTime(o.value("created_at").toString()), "muted"));
        row->addStretch();
        if (invoice && !o.value("amount").isNull() && !o.value("amount").isUndefined())
            row->addWidget(form::text(formats::money(formats::amount(o.value("amount")), currency)));
        av->addLayout(row);
    }
    av->addStretch();
    lower->addWidget(activity, 1);
    v->addLayout(lower);
}
