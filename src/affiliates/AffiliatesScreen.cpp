#include "AffiliatesScreen.h"

#include "MarketingTab.h"
#include "ReferralRules.h"
#include "core/Formats.h"
#include "service/AffiliateOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <memory>

namespace {
const QStringList kCards = {"Clicks", "Conversions", "Links", "Balance", "Commission"};
const QStringList kTabs = {"Links", "Earnings", "Request Payouts", "Marketing Material"};
const QStringList kShortTabs = {"Links", "Earnings", "Payouts", "Marketing"};

QString orDash(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}
QString when(const QJsonObject& row, const QStringList& fields) {
    for (const QString& f : fields)
        if (const QString t = formats::dateTime(row.value(f).toString()); !t.isEmpty()) return t;
    return QStringLiteral("-");
}
QString day(const QString& iso) {
    return orDash(formats::shortDate(iso));
}
RecordColumn actionColumn(const QString& icon, const QString& tip) {
    RecordColumn a = RecordColumn::of("Actions", {}, 90).as(RecordColumn::Actions);
    a.actions = {icon};
    a.actionTips = {tip};
    return a;
}
QFrame* titledCard(const QString& title, QVBoxLayout*& inside) {
    QFrame* card = form::card();
    inside = new QVBoxLayout(card);
    inside->addWidget(form::text(title, "cardTitle"));
    return card;
}
} // namespace

// The five reads of one load, answered in any order and examined in the order of kReads.
struct AffiliatesScreen::Load {
    QList<Reply> replies = QList<Reply>(5);
    int pending = 5;
};

AffiliatesScreen::AffiliatesScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("affiliatesScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Affiliates"));
    titles->addWidget(form::line("Manage your affiliate links and track earnings"));
    top->addLayout(titles, 1);
    refresh_ = new QPushButton("Refresh");
    refresh_->setObjectName("refreshAffiliates");
    connect(refresh_, &QPushButton::clicked, this, &AffiliatesScreen::reload);
    top->addWidget(refresh_, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    cardGrid_ = new QGridLayout;
    cardGrid_->setSpacing(16);
    for (const QString& name : kCards)
        cards_.insert(name, new StatCard(name));
    placeCards(5);
    v->addLayout(cardGrid_);

    tabs_ = new QTabBar;
    tabs_->setObjectName("affiliateTabs");
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->setUsesScrollButtons(true);
    v->addWidget(tabs_);
    pages_ = new QStackedWidget;
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    v->addWidget(pages_, 1);
    auto addTab = [this](QWidget* page, const QString& title) {
        pages_->addWidget(page);
        tabs_->addTab(title);
    };

    // Links
    auto* linksPage = new QWidget;
    auto* lv = new QVBoxLayout(linksPage);
    QVBoxLayout* inside = nullptr;
    lv->addWidget(titledCard("Generate Affiliate Link", inside));
    generate_ = form::primary("Generate link");
    generate_->setObjectName("generateLink");
    connect(generate_, &QPushButton::clicked, this, &AffiliatesScreen::generateLink);
    inside->addWidget(generate_, 0, Qt::AlignLeft);
    inside->addWidget(form::line("No input needed — a unique code will be created for you."));
    lv->addWidget(titledCard("Your Links", inside));
    links_ = new RecordListView({
        RecordColumn::of("Code", "code", 120).emphasised(),
        RecordColumn::computed(
            "URL", [](const QJsonObject& l) { return orDash(l.value("destination_url").toString()); }),
        RecordColumn::computed(
            "Clicks", [](const QJsonObject& l) { return QString::number(l.value("clicks").toInteger()); },
            80),
        RecordColumn::computed(
            "Conversions",
            [](const QJsonObject& l) { return QString::number(l.value("conversions").toInteger()); }, 124),
        RecordColumn::computed(
            "Status", [](const QJsonObject& l) { return l.value("active").toBool() ? "Active" : "Inactive"; },
            90)
            .toned([](const QJsonObject& l) { return l.value("active").toBool() ? "good" : "muted"; }),
        RecordColumn::computed(
            "Created", [](const QJsonObject& l) { return day(l.value("created_at").toString()); }, 120),
        actionColumn("copy", "Copy"),
    });
    links_->table()->setObjectName("linksTable");
    links_->setEmptyText("No links yet. Create your first one above.");
    connect(links_, &RecordListView::actionTriggered, this,
            [this](int, const QJsonObject& l) { copyLink(l); });
    inside->addWidget(links_);
    lv->addStretch();
    addTab(linksPage, kTabs[0]);

    // Earnings
    auto* earningsPage = new QWidget;
    auto* ev = new QVBoxLayout(earningsPage);
    auto* bar = new QHBoxLayout;
    total_ = form::text("Total: ", "cardTitle");
    bar->addWidget(total_, 1);
    bar->addWidget(form::fieldLabel("Page size"));
    pageSizes_ = new QComboBox;
    pageSizes_->setObjectName("pageSize");
    for (int size : {25, 50, 100, 200})
        pageSizes_->addItem(QString::number(size), size);
    pageSizes_->setCurrentIndex(1);
    connect(pageSizes_, &QComboBox::activated, this,
            [this](int i) { setPageSize(pageSizes_->itemData(i).toInt()); });
    bar->addWidget(pageSizes_);
    prev_ = new QPushButton("Prev");
    prev_->setObjectName("earningsPrev");
    next_ = new QPushButton("Next");
    next_->setObjectName("earningsNext");
    connect(prev_, &QPushButton::clicked, this, &AffiliatesScreen::previousPage);
    connect(next_, &QPushButton::clicked, this, &AffiliatesScreen::nextPage);
    bar->addWidget(prev_);
    bar->addWidget(next_);
    ev->addLayout(bar);
    earnings_ = new RecordListView({
        RecordColumn::computed(
            "When", [](const QJsonObject& e) { return when(e, {"created_at"}); }, 170),
        RecordColumn::of("Type", "type", 100),
        RecordColumn::computed(
            "Amount", [this](const QJsonObject& e) { return money(e.value("amount_cents").toInteger()); },
            120),
        RecordColumn::of("Status", "status", 100),
        RecordColumn::computed("User",
                               [](const QJsonObject& e) {
                                   const QString name = e.value("user_name").toString().trimmed();
                                   return orDash(name.isEmpty() ? e.value("user_email").toString() : name);
                               })
            .tipped([](const QJsonObject& e) { return e.value("user_email").toString(); }),
        RecordColumn::computed(
            "Link", [](const QJsonObject& e) { return orDash(e.value("link_code").toString()); }, 110),
    });
    earnings_->table()->setObjectName("earningsTable");
    earnings_->setEmptyText("No earnings found.");
    ev->addWidget(earnings_);
    ev->addStretch();
    addTab(earningsPage, kTabs[1]);

    // Payouts
    auto* payoutsPage = new QWidget;
    auto* pv = new QVBoxLayout(payoutsPage);
    pv->addWidget(titledCard("Request Payout", inside));
    auto* row = new QHBoxLayout;
    amount_ = form::input("e.g. 2500", "payoutAmount");
    method_ = new QComboBox;
    method_->setObjectName("payoutMethod");
    method_->addItem("EFT", "eft");
    method_->addItem("PayPal", "paypal");
    method_->addItem("Other", "other");
    destination_ = form::input("email/account", "payoutDestination");
    for (const auto& [label, field] : QList<QPair<QString, QWidget*>>{
             {"Amount (cents)", amount_}, {"Method", method_}, {"Destination (optional)", destination_}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(form::fieldLabel(label));
        column->addWidget(field);
        row->addLayout(column, 1);
    }
    inside->addLayout(row);
    auto* requestRow = new QHBoxLayout;
    request_ = form::primary("Request");
    request_->setObjectName("requestPayout");
    connect(request_, &QPushButton::clicked, this, &AffiliatesScreen::requestPayout);
    connect(amount_, &QLineEdit::returnPressed, this, &AffiliatesScreen::requestPayout);
    requestRow->addWidget(request_);
    available_ = form::text("Available: ", "muted");
    requestRow->addWidget(available_, 1);
    inside->addLayout(requestRow);
    pv->addWidget(titledCard("Payout Requests", inside));
    payouts_ = new RecordListView({
        RecordColumn::computed(
            "Requested",
            [](const QJsonObject& p) {
                return when(p, {"requested_at", "created_at"});
            },
            170),
        RecordColumn::computed(
            "Amount",
            [this](const QJsonObject& p) {
                const QString code = p.value("currency").toString();
                return referral_rules::money(p.value("amount_cents").toInteger(),
                                             code.isEmpty() ? currency() : code.toUpper());
            },
            120),
        RecordColumn::of("Method", "method", 90),
        RecordColumn::computed(
            "Destination", [](const QJsonObject& p) { return orDash(p.value("destination").toString()); }),
        RecordColumn::of("Status", "status", 100),
        RecordColumn::computed(
            "Processed", [](const QJsonObject& p) { return when(p, {"processed_at"}); }, 170),
    });
    payouts_->table()->setObjectName("payoutsTable");
    payouts_->setEmptyText("No payouts yet.");
    inside->addWidget(payouts_);
    pv->addStretch();
    addTab(payoutsPage, kTabs[2]);

    marketing_ = new MarketingTab(app_);
    addTab(marketing_, kTabs[3]);

    for (RecordListView* list : {links_, earnings_, payouts_})
        connect(list->state(), &StateView::retryRequested, this, &AffiliatesScreen::reload);
    reload();
}

QString AffiliatesScreen::currency() const {
    const QJsonObject portfolio = app_.session->portfolio();
    return referral_rules::displayCurrency(
        {portfolio.value("settings").toObject().value("currency").toString(),
         portfolio.value("currency").toString(), balance_.value("currency").toString(),
         stats_.value("currency").toString()});
}

QString AffiliatesScreen::money(qint64 cents) const {
    return referral_rules::money(cents, currency());
}

void AffiliatesScreen::showLoading() {
    loading_ = true;
    refresh_->setEnabled(false);
    refresh_->setText("Refreshing…");
    for (StatCard* card : cards_)
        if (card->value().isEmpty() || card->value() == QStringLiteral("…")) card->setLoading();
    for (RecordListView* list : {links_, earnings_, payouts_})
        if (list->records().isEmpty()) list->state()->showLoading();
}

void AffiliatesScreen::reload() {
    const int generation = ++generation_;
    showLoading();
    auto load = std::make_shared<Load>();
    auto answer = [this, generation, load](int index) {
        return [this, generation, load, index](const Reply& r) {
            load->replies[index] = r;
            if (--load->pending > 0 || generation != generation_) return;
            take(load->replies);
        };
    };
    ServiceClient& c = *app_.service;
    affiliate_ops::getAffiliateStats(c, this, answer(0));
    affiliate_ops::listAffiliateLinks(c, this, answer(1));
    affiliate_ops::getAffiliateBalance(c, this, answer(2));
    affiliate_ops::listAffiliateEarnings(c, pageSize_, offset_, this, answer(3));
    affiliate_ops::listAffiliatePayouts(c, this, answer(4));
}

void AffiliatesScreen::take(const QList<Reply>& replies) {
    loading_ = false;
    refresh_->setEnabled(true);
    refresh_->setText("Refresh");
    static const QStringList fallbacks = {"Failed to load stats", "Failed to load links",
                                          "Failed to load balance", "Failed to load earnings",
                                          "Failed to load payouts"};
    for (int i = 0; i < replies.size(); ++i)
        if (!replies[i]) {
            const QString error = replies[i].errorOr(fallbacks[i]);
            banners_->setError(error);
            // What was shown stays; what never loaded says it could not be.
            for (StatCard* card : cards_)
                if (card->value() == QStringLiteral("…")) card->setUnavailable();
            for (RecordListView* list : {links_, earnings_, payouts_})
                if (list->records().isEmpty()) list->state()->showError(error);
            markReady();
            return;
        }
    stats_ = replies[0].payload;
    const QJsonArray links = referral_rules::newestFirst(replies[1].list({"links"}), {"created_at"});
    const QJsonObject balance = replies[2].payload;
    balance_ = balance.contains("balance_cents") ? balance : QJsonObject{};
    earningsPage_ = replies[3].payload;
    const QJsonArray payouts =
        referral_rules::newestFirst(replies[4].list({"payouts"}), {"requested_at", "created_at"});

    cards_["Clicks"]->setValue(QString::number(stats_.value("clicks").toInteger()));
    cards_["Conversions"]->setValue(QString::number(stats_.value("conversions").toInteger()));
    cards_["Links"]->setValue(
        QString::number(stats_.contains("links") ? stats_.value("links").toInteger() : links.size()));
    const qint64 balanceCents = (balance_.isEmpty() ? stats_ : balance_).value("balance_cents").toInteger();
    cards_["Balance"]->setValue(money(balanceCents));
    const QJsonObject rule = balance_.contains("commission_percent") ? balance_ : stats_;
    const qint64 reward = rule.value("reward_cents").toInteger();
    cards_["Commission"]->setValue(QString::number(rule.value("commission_percent").toDouble(), 'f', 1) + "%",
                                   reward > 0 ? money(reward) + " for each sign-up" : QString());

    links_->showRecords(links);
    earnings_->showRecords(
        referral_rules::newestFirst(earningsPage_.value("earnings").toArray(), {"created_at"}));
    payouts_->showRecords(payouts);
    total_->setText("Total: " + money(earningsPage_.value("total_cents").toInteger()));
    available_->setText("Available: " + money(balanceCents));
    prev_->setEnabled(offset_ > 0);
    next_->setEnabled(offset_ + pageSize_ < earningsPage_.value("total").toInteger(offset_ + pageSize_ + 1));
    marketing_->setLinks(links);
    markReady();
}

void AffiliatesScreen::generateLink() {
    generate_->setEnabled(false);
    affiliate_ops::createAffiliateLink(*app_.service, this, [this](const Reply& r) {
        generate_->setEnabled(true);
        if (!r) return banners_->setError(r.errorOr("Failed to generate link"));
        const QString code = r.payload.value("code").toString();
        banners_->setError({});
        banners_->setSuccess("Affiliate link generated: " +
                             (code.isEmpty() ? QStringLiteral("generated") : code));
        reload();
    });
}

void AffiliatesScreen::requestPayout() {
    if (!request_->isEnabled()) return;
    const auto cents = referral_rules::payoutCents(amount_->text());
    if (!cents) return banners_->setError("Enter a valid amount in cents"); // nothing is sent
    request_->setEnabled(false);
    affiliate_ops::requestAffiliatePayout(
        *app_.service, *cents, method_->currentData().toString(), destination_->text().trimmed(), this,
        [this](const Reply& r) {
            request_->setEnabled(true);
            if (!r) return banners_->setError(r.errorOr("Failed to request payout"));
            const QString code = r.payload.value("currency").toString();
            banners_->setError({});
            banners_->setSuccess(
                "Payout requested: " +
                referral_rules::money(r.payload.value("amount_cents").toInteger(),
                                      code.isEmpty() ? QStringLiteral("USD") : code.toUpper()));
            amount_->clear();
            destination_->clear();
            reload();
        });
}

void AffiliatesScreen::copyLink(const QJsonObject& link) {
    const QString text = referral_rules::copyAddress(link, referral_rules::linkBase());
    if (QClipboard* clipboard = QApplication::clipboard()) {
        clipboard->setText(text);
        app_.notices->notify("Copied", "Link copied to clipboard");
    } else {
        app_.notices->notify("Copy failed", text, Notices::Variant::Destructive);
    }
}

void AffiliatesScreen::setPageSize(int size) {
    pageSize_ = size;
    offset_ = 0;
    if (pageSizes_->currentData().toInt() != size) pageSizes_->setCurrentIndex(pageSizes_->findData(size));
    reload();
}

void AffiliatesScreen::nextPage() {
    offset_ += pageSize_;
    reload();
}

void AffiliatesScreen::previousPage() {
    if (offset_ == 0) return;
    offset_ = qMax(0, offset_ - pageSize_);
    reload();
}

QString AffiliatesScreen::figure(const QString& card) const {
    return cards_.contains(card) ? cards_[card]->value() : QString();
}

void AffiliatesScreen::placeCards(int perRow) {
    for (int i = 0; i < kCards.size(); ++i) {
        cardGrid_->removeWidget(cards_[kCards[i]]);
        cardGrid_->addWidget(cards_[kCards[i]], i / perRow, i % perRow);
    }
}

void AffiliatesScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    const bool narrow = event->size().width() < 760;
    placeCards(narrow ? 3 : 5);
    for (int i = 0; i < tabs_->count(); ++i)
        tabs_->setTabText(i, narrow ? kShortTabs[i] : kTabs[i]);
}
