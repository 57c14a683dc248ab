#include "DashboardScreen.h"
#include "TimeScale.h"

#include "CompletenessPanel.h"
#include "DashboardRules.h"
#include "InvoiceStatusPanel.h"
#include "RevenueTrendPanel.h"
#include "WelcomeTour.h"
#include "clients/ClientRules.h"
#include "nav/Router.h"
#include "service/DashboardOperations.h"
#include "service/PortfolioOperations.h"
#include "session/AuthSession.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// title, badge tone, caption
const QList<std::tuple<QString, QString, QString>> kCards = {
    {"Billed Total", "good", "All time"},       {"Paid Total", "good", "Collections"},
    {"Outstanding", "alarm", "Receivables"},    {"Active Clients", "good", "Last 90 days"},
    {"Active Projects", "good", "In progress"}, {"Open Tasks", "alarm", "Work queue"}};

QJsonArray activityRows(const QJsonObject& summary, const QString& currency) {
    static const QHash<QString, QString> symbols = {{"good", "✓"}, {"warn", "!"}, {"info", "i"}};
    QJsonArray rows;
    for (const dashboard_rules::Activity& a : dashboard_rules::activity(summary, currency))
        rows.append(QJsonObject{{"symbol", symbols.value(a.tone)},
                                {"tone", a.tone},
                                {"text", a.text},
                                {"time", dashboard_rules::shownTime(a.time)}});
    return rows;
}
} // namespace

DashboardScreen::DashboardScreen(const ScreenArgs& args) : app_(args.app), location_(args.location) {
    setObjectName("dashboardScreen");
    auto* v = form::scrollPage(this);
    v->setSpacing(16);

    banners_ = new StatusBanners;
    v->addWidget(banners_);

    QFrame* hello = form::card();
    hello->setObjectName("card");
    auto* hv = new QVBoxLayout(hello);
    hv->setContentsMargins(20, 16, 20, 16);
    greeting_ = form::heading({});
    greeting_->setObjectName("screenTitle");
    greetingLine_ = form::line({});
    hv->addWidget(greeting_);
    hv->addWidget(greetingLine_);
    v->addWidget(hello);

    completeness_ = new CompletenessPanel;
    completeness_->hide();
    connect(completeness_, &CompletenessPanel::completeRequested, this, [this] {
        app_.router->navigate(QStringLiteral("/portfolios/%1?edit=true").arg(app_.session->portfolioId()));
    });
    v->addWidget(completeness_);

    cardGrid_ = new QGridLayout;
    cardGrid_->setSpacing(16);
    for (const auto& [title, tone, caption] : kCards) {
        auto* card = new StatCard(title);
        card->setObjectName("card");
        auto* badge = new QLabel;
        badge->setObjectName("badge");
        badge->setProperty("tone", tone);
        badge->setTextFormat(Qt::PlainText);
        auto* layout = qobject_cast<QVBoxLayout*>(card->layout());
        layout->insertWidget(2, badge, 0, Qt::AlignLeft);
        if (title == "Paid Total") {
            paidBar_ = new QProgressBar;
            paidBar_->setRange(0, 100);
            paidBar_->setTextVisible(false);
            paidBar_->setFixedHeight(6);
            layout->addWidget(paidBar_);
        }
        cards_.insert(title, card);
        badges_.insert(title, badge);
        cardOrder_ << card;
    }
    v->addLayout(cardGrid_);

    failure_ = new StateView;
    failure_->setObjectName("dashboardFailure");
    failure_->hide();
    connect(failure_, &StateView::retryRequested, this, &DashboardScreen::load);
    connect(failure_, &StateView::actionRequested, this, [this] { app_.router->navigate("/portfolios"); });
    v->addWidget(failure_);

    auto* panelBox = new QWidget;
    panelBox_ = panelBox;
    panels_ = new QBoxLayout(QBoxLayout::TopToBottom, panelBox);
    panels_->setContentsMargins(0, 0, 0, 0);
    panels_->setSpacing(16);
    revenue_ = new RevenueTrendPanel(*app_.appearance);
    invoices_ = new InvoiceStatusPanel(*app_.appearance);
    panels_->addWidget(revenue_);
    panels_->addWidget(invoices_);
    v->addWidget(panelBox);

    auto* lowerBox = new QWidget;
    lowerBox_ = lowerBox;
    lower_ = new QBoxLayout(QBoxLayout::LeftToRight, lowerBox);
    lower_->setContentsMargins(0, 0, 0, 0);
    lower_->setSpacing(16);
    QFrame* feed = form::card();
    auto* fv = new QVBoxLayout(feed);
    fv->setContentsMargins(20, 16, 20, 16);
    fv->addWidget(form::text("Recent Activity", "cardTitle"));
    fv->addWidget(form::text("Latest updates from your business operations", "muted"));
    RecordColumn tone = RecordColumn::of({}, "symbol", 72);
    tone.toned([](const QJsonObject& r) { return r.value("tone").toString(); });
    activity_ = new RecordListView(
        {tone, RecordColumn::of("Activity", "text"), RecordColumn::of("When", "time", 170)});
    activity_->setObjectName("dashboardActivity");
    activity_->setEmptyText("No recent activity", "New invoices, payments and clients will show here.");
    activity_->setSource(
        [this](int, int, QObject* context, ReplyCallback done) {
            const qint64 pid = app_.session->portfolioId();
            dashboard_ops::getDashboardOverview(
                *app_.service, pid, context, [this, done](const Reply& reply) {
                    Reply shown = reply;
                    if (reply) {
                        showSummary(reply.payload);
                        shown.payload.insert("activity", activityRows(reply.payload, currency()));
                    } else {
                        showFailure(reply.error);
                    }
                    done(shown);
                    finishedPart();
                });
        },
        {"activity"}, 0);
    fv->addWidget(activity_);
    lower_->addWidget(feed, 2);

    QFrame* statusCard = form::card();
    auto* sv = new QVBoxLayout(statusCard);
    sv->setContentsMargins(20, 16, 20, 16);
    sv->addWidget(form::text("Business Status", "cardTitle"));
    sv->addWidget(form::text("Current status of your operations", "muted"));
    statusBox_ = new QWidget;
    auto* status = new FlowLayout(statusBox_);
    status->setContentsMargins(0, 4, 0, 0);
    for (const char* tone : {"good", "warn", "alarm", "info"}) {
        auto* badge = new QLabel;
        badge->setObjectName("badge");
        badge->setProperty("tone", tone);
        badge->setTextFormat(Qt::PlainText);
        status->addWidget(badge);
        statusBadges_ << badge;
    }
    statusBox_->hide();
    sv->addWidget(statusBox_);
    sv->addStretch();
    lower_->addWidget(statusCard, 1);
    v->addWidget(lowerBox);
    v->addStretch();

    connect(app_.session, &AuthSession::changed, this, &DashboardScreen::showGreeting);
    showGreeting();
    connect(app_.session, &AuthSession::portfolioChanged, this, &DashboardScreen::load);
    load();
    if (location_.query.hasQueryItem("welcome")) QTimer::singleShot(0, this, &DashboardScreen::openTour);
}

void DashboardScreen::showGreeting() {
    const QString first = app_.session->user().value("first_name").toString().trimmed();
    greeting_->setText(QStringLiteral("Welcome Back, %1! 👋").arg(first.isEmpty() ? "User" : first));
    const QJsonObject p = app_.session->portfolio();
    QString name = p.value("trading_name").toString().trimmed();
    if (name.isEmpty()) name = p.value("name").toString().trimmed();
    greetingLine_->setText(QStringLiteral("Here's what's happening with %1 today.")
                               .arg(name.isEmpty() ? "your business" : name));
}

QString DashboardScreen::currency() const {
    return client_rules::portfolioCurrency(app_.session->portfolio());
}

void DashboardScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) { // nothing to sum up yet
        for (StatCard* c : cardOrder_)
            c->setUnavailable();
        failure_->showEmpty("No portfolio yet", "Create a portfolio to see its figures here.",
                            "Go to Portfolios");
        failure_->show();
        panelBox_->hide();
        lowerBox_->hide();
        return markReady();
    }
    for (StatCard* c : cardOrder_)
        c->setLoading();
    for (QLabel* b : badges_)
        b->hide();
    paidBar_->setValue(0);
    revenue_->setLoading();
    invoices_->setLoading();
    statusBox_->hide();
    completeness_->hide();
    failure_->hide();
    panelBox_->show();
    lowerBox_->show();
    pending_ = 2;
    portfolioRecord_ = {};
    activity_->restart(); // asks for the summary
    portfolio_ops::getPortfolio(*app_.service, pid, this, [this](const Reply& result) {
        const Reply reply = result.withFallback({});
        if (reply) { // a failure is not shown: the session's record stands in
            const QJsonObject p = reply.payload.value("portfolio").toObject();
            portfolioRecord_ = p.isEmpty() ? reply.payload : p;
        }
        finishedPart();
    });
}

void DashboardScreen::finishedPart() {
    if (--pending_ > 0) return;
    showCompleteness();
    markReady();
}

void DashboardScreen::showCompleteness() {
    const dashboard_rules::Completeness c = dashboard_rules::completeness(
        portfolioRecord_.isEmpty() ? app_.session->portfolio() : portfolioRecord_);
    completeness_->show(c);
    completeness_->setVisible(c.essentialMissing);
}

void DashboardScreen::showSummary(const QJsonObject& s) {
    using namespace dashboard_rules;
    const QString cur = currency();
    const Headline h = headline(s);
    const InvoiceHealth health = invoiceHealth(s);
    const auto set = [this](const QString& card, const QString& value, const QString& badge) {
        cards_.value(card)->setValue(
            value, std::get<2>(*std::find_if(kCards.begin(), kCards.end(),
                                             [&](const auto& c) { return std::get<0>(c) == card; })));
        badges_.value(card)->setText(badge);
        badges_.value(card)->show();
    };
    set("Billed Total", amount(s, "financials", "billed_total").displayWhole(cur),
        "Paid " + amount(s, "financials", "paid_total").displayWhole(cur));
    set("Paid Total", amount(s, "financials", "paid_total").displayWhole(cur),
        "MTD " + amount(s, "payments", "this_month").displayWhole(cur));
    set("Outstanding", amount(s, "financials", "outstanding_total").displayWhole(cur),
        QStringLiteral("%1 Overdue").arg(health.overdueCount));
    set("Active Clients", QString::number(h.activeClients), QStringLiteral("New 30d %1").arg(h.newClients));
    set("Active Projects", QString::number(h.activeProjects), "+0");
    set("Open Tasks", QString::number(h.openTasks), QStringLiteral("%1 Overdue").arg(h.overdueTasks));
    paidBar_->setValue(h.paidOfBilled);
    revenue_->show(s, cur);
    invoices_->show(s, cur);

    const QStringList texts = {"All Systems Operational",
                               QStringLiteral("%1 Pending Invoices").arg(health.pendingCount),
                               QStringLiteral("%1 Overdue Invoices").arg(health.overdueCount),
                               QStringLiteral("%1 Active Projects").arg(h.activeProjects)};
    for (int i = 0; i < texts.size(); ++i)
        statusBadges_[i]->setText(texts[i]);
    statusBox_->show();
}

// The error and "Retry" in place of the panels; figures read "—", never zeros.
void DashboardScreen::showFailure(const QString& error) {
    banners_->setError(error);
    failure_->showError(error);
    failure_->show();
    panelBox_->hide();
    lowerBox_->hide();
    for (StatCard* c : cardOrder_)
        c->setUnavailable();
    for (QLabel* b : badges_)
        b->hide();
    paidBar_->setValue(0);
    revenue_->setUnavailable();
    invoices_->setUnavailable();
    statusBox_->hide();
}

QString DashboardScreen::badge(const QString& card) const {
    return badges_.contains(card) && !badges_.value(card)->isHidden() ? badges_.value(card)->text()
                                                                      : QString();
}

QStringList DashboardScreen::statusBadges() const {
    QStringList out;
    if (statusBox_->isHidden()) return out;
    for (QLabel* l : statusBadges_)
        out << l->text();
    return out;
}

QString DashboardScreen::greeting() const {
    return greeting_->text() + '\n' + greetingLine_->text();
}

void DashboardScreen::openTour() {
    tour_ = new WelcomeTour(this);
    tour_->setAttribute(Qt::WA_DeleteOnClose);
    connect(tour_, &WelcomeTour::go, this, [this](const QString& path) { app_.router->navigate(path); });
    connect(tour_, &WelcomeTour::dismissed, this, [this] {
        new Celebration(window());
        // the address forgets `welcome` once the celebration is over, without a history entry
        QTimer::singleShot(timing::scaled(Celebration::kMilliseconds), this, [this] {
            Location here = app_.router->current();
            if (!here.query.hasQueryItem("welcome")) return;
            here.query.removeAllQueryItems("welcome");
            app_.router->replace(here.toString());
        });
    });
    tour_->open();
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    const int w = width();
    const int across = w >= 1400 ? 6 : w >= 720 ? 3 : 2;
    if (across != across_) {
        across_ = across;
        for (int i = 0; i < cardOrder_.size(); ++i)
            cardGrid_->addWidget(cardOrder_[i], i / across, i % across);
        for (int c = 0; c < 6; ++c)
            cardGrid_->setColumnStretch(c, c < across ? 1 : 0);
    }
    const bool wide = w >= 1400;
    panels_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    panels_->setStretch(0, wide ? 1 : 0);
    panels_->setStretch(1, wide ? 1 : 0);
    invoices_->setNarrow(w < 720);
    lower_->setDirection(w >= 980 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}
