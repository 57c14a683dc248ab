#include "Header.h"

#include "GlobalSearch.h"
#include "Sidebar.h"
#include "UnreadPoller.h"
#include "nav/Router.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {
QPushButton* ghost(const QString& icon, const QString& tip, const QColor& colour) {
    auto* b = new QPushButton;
    b->setProperty("kind", "ghost");
    b->setIcon(icons::icon(icon, colour));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QString portfolioName(const QJsonObject& p) {
    const QString trading = p.value("trading_name").toString();
    return trading.isEmpty() ? p.value("name").toString() : trading;
}
} // namespace

QString Header::badgeFor(int count) {
    if (count <= 0) return {};
    return count > 9 ? QStringLiteral("9+") : QString::number(count);
}

Header::Header(AppContext& app, bool narrow, QWidget* parent)
    : QWidget(parent), app_(app), narrow_(narrow), globalSearch_(new GlobalSearch(app, this)) {
    setObjectName("header");
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(60);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The header's items never hold the window wider than it is; narrow windows drop the wide ones.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(app_.session, &AuthSession::changed, this, &Header::rebuild);
    connect(app_.appearance, &Appearance::changed, this, &Header::rebuild);
    connect(app_.appearance, &Appearance::layoutModeChanged, this, &Header::rebuild);
    connect(app_.router, &Router::locationChanged, this, &Header::rebuild);
    connect(new UnreadPoller(app_, this), &UnreadPoller::counted, this, &Header::setUnreadCount);
    auto* find = new QShortcut(QKeySequence("Ctrl+K"), this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, globalSearch_, &GlobalSearch::focus);
    rebuild();
}

void Header::setNarrow(bool narrow) {
    if (narrow == narrow_) return;
    narrow_ = narrow;
    rebuild();
}

void Header::setUnreadCount(int count) {
    unread_ = count;
    if (!badge_) return;
    badge_->setText(badgeFor(count));
    badge_->adjustSize(); // outside a layout: sized to its text by hand
    badge_->setVisible(count > 0);
}

QString Header::badgeText() const {
    return badge_ && !badge_->isHidden() ? badge_->text() : QString();
}

QPushButton* Header::portfolioSwitcher() {
    const QJsonObject current = app_.session->portfolio();
    const QJsonArray all = app_.session->availablePortfolios();
    auto* button = new QPushButton;
    button->setObjectName("switcher");
    button->setProperty("fullText", portfolioName(current));
    button->setToolTip(portfolioName(current));
    button->setIcon(icons::icon("building", app_.appearance->colour("primary")));
    button->setCursor(Qt::PointingHandCursor);
    auto* menu = new QMenu(button);
    const auto detail = [](const QJsonObject& p) {
        const QString industry = p.value("industry").toString();
        return (industry.isEmpty() ? QStringLiteral("Business") : industry) + " • " +
               p.value("role").toString();
    };
    if (all.size() > 1) {
        menu->addSection("Switch Portfolio");
        for (const QJsonValue& v : all) {
            const QJsonObject p = v.toObject();
            QAction* a = menu->addAction(form::menuText(portfolioName(p) + "\n" + detail(p)));
            a->setCheckable(true);
            a->setChecked(p.value("id") == current.value("id"));
            a->setObjectName(QStringLiteral("portfolio-%1").arg(p.value("id").toInteger()));
            connect(a, &QAction::triggered, this, [this, p] { app_.session->switchPortfolio(p); });
        }
    } else {
        menu->addSection("Portfolio Info");
        menu->addAction(form::menuText(portfolioName(current) + "\n" + detail(current)))->setEnabled(false);
    }
    button->setMenu(menu);
    return button;
}

QPushButton* Header::userMenu() {
    const QJsonObject user = app_.session->user();
    auto* button = new QPushButton;
    button->setObjectName("userMenu");
    button->setProperty("fullText", user.value("first_name").toString());
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(icons::icon("user", app_.appearance->colour("text")));
    auto* menu = new QMenu(button);
    menu->addSection("Layout");
    const QString mode = app_.appearance->layoutMode();
    for (const auto& [label, value] : QList<QPair<QString, QString>>{
             {"Default", "default"}, {"Productivity", "work"}, {"Payroll", "payroll"}}) {
        QAction* a = menu->addAction(label, this, [this, value] { app_.appearance->setLayoutMode(value); });
        a->setCheckable(true);
        a->setChecked(mode == value);
    }
    QList<QPair<QString, QString>> shortcuts;
    if (mode == "work")
        shortcuts = {{"Tasks", "/tasks"}, {"Projects", "/projects"}, {"Planner", "/calendar"}};
    if (mode == "payroll")
        shortcuts = {{"Employees", "/payroll/employees"},   {"Runs", "/payroll/runs"},
                     {"Payslips", "/payroll/payslips"},     {"Structure", "/payroll/structure"},
                     {"Automation", "/payroll/automation"}, {"Leave", "/payroll/leave-management"},
                     {"Analytics", "/reports/payroll"}};
    if (!shortcuts.isEmpty()) menu->addSeparator();
    const QString path = app_.router->current().path;
    for (const auto& [label, target] : shortcuts) {
        QAction* a = menu->addAction(label, this, [this, target] { app_.router->navigate(target); });
        a->setCheckable(true);
        a->setChecked(path == target);
    }
    menu->addSeparator();
    const QJsonObject p = app_.session->portfolio();
    menu->addAction(form::menuText(app_.session->getUserDisplayName() + "\n" +
                                   user.value("email").toString() + "\n" + portfolioName(p) + " • " +
                                   p.value("role").toString()))
        ->setEnabled(false);
    menu->addSeparator();
    menu->addAction("Profile", this, [this] { app_.router->navigate("/settings/profile"); });
    menu->addAction("Settings", this, [this] { app_.router->navigate("/settings/permissions"); });
    menu->addAction("Logout", this, [this] { app_.session->logout(); });
    button->setMenu(menu);
    return button;
}

void Header::rebuild() {
    if (content_) { // out of the layout at once; deleted when control returns to the event loop
        layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget;
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    const bool signedIn = app_.session->isAuthenticated();
    const QColor ink = app_.appearance->colour("text");
    if (narrow_ && signedIn) {
        auto* menuButton = ghost("menu", "Open menu", ink);
        menuButton->setObjectName("menuButton");
        connect(menuButton, &QPushButton::clicked, this, &Header::menuRequested);
        row->addWidget(menuButton);
    }

    if (!signedIn) {
        // A visitor sees the product and the ways in; nothing that needs an account.
        auto* word = new QLabel("Norvy");
        word->setObjectName("wordmark");
        row->addWidget(word);
        row->addStretch();
        auto* signIn = new QPushButton("Sign In");
        signIn->setObjectName("signInButton");
        connect(signIn, &QPushButton::clicked, this, [this] { app_.router->navigate("/login"); });
        auto* start = new QPushButton("Get Started");
        start->setObjectName("getStartedButton");
        start->setProperty("kind", "primary");
        connect(start, &QPushButton::clicked, this, [this] { app_.router->navigate("/signup"); });
        row->addWidget(signIn);
        row->addWidget(start);
        badge_ = nullptr;
        switcher_ = userButton_ = nullptr;
        search_ = nullptr;
        layout()->addWidget(content_);
        return;
    }

    auto* add = new QPushButton(" Add");
    add->setObjectName("addButton");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    add->setCursor(Qt::PointingHandCursor);
    auto* quick = new QMenu(add);
    quick->addSection("Quick Actions");
    if (app_.quickActions)
        for (const QuickAction& action : *app_.quickActions)
            quick->addAction(form::menuText(action.label), this,
                             [this, run = action.run] { run(app_, window()); });
    add->setMenu(quick);
    row->addWidget(add);

    search_ = nullptr;
    globalSearch_->close();
    if (narrow_ && searchOpen_) { // the narrow window's search bar, across the whole header
        search_ = new QLineEdit;
        search_->setObjectName("global-search-input");
        search_->setPlaceholderText("Search invoices, clients, projects…");
        search_->setClearButtonEnabled(true);
        globalSearch_->attach(search_);
        row->addWidget(search_, 1);
        auto* done = ghost("x", "Close search", ink);
        done->setObjectName("closeSearchButton");
        connect(done, &QPushButton::clicked, this, [this] {
            searchOpen_ = false;
            rebuild();
        });
        row->addWidget(done);
        badge_ = nullptr;
        switcher_ = userButton_ = nullptr;
        layout()->addWidget(content_);
        QTimer::singleShot(0, globalSearch_, &GlobalSearch::focus);
        return;
    }
    if (narrow_) {
        auto* open = ghost("search", "Search", ink);
        open->setObjectName("openSearchButton");
        connect(open, &QPushButton::clicked, this, [this] {
            searchOpen_ = true;
            rebuild();
        });
        row->addWidget(open);
    }
    if (!narrow_) {
        search_ = new QLineEdit;
        search_->setObjectName("global-search-input");
        search_->setPlaceholderText("Search invoices, clients, projects…");
        search_->addAction(icons::icon("search", app_.appearance->colour("muted")),
                           QLineEdit::LeadingPosition);
        search_->setMaximumWidth(420);
        search_->setClearButtonEnabled(true);
        globalSearch_->attach(search_);
        row->addWidget(search_, 1);
    }
    row->addStretch();

    auto* refresh = ghost("refresh", "Refresh page content", ink);
    refresh->setObjectName("refreshButton");
    connect(refresh, &QPushButton::clicked, this, &Header::refreshRequested);
    auto* guides = ghost("help", "Guides", ink);
    connect(guides, &QPushButton::clicked, this, [this] { app_.router->navigate("/guides"); });
    const bool dark = app_.appearance->theme() == "dark";
    auto* theme = ghost(dark ? "sun" : "moon", "Toggle theme", ink);
    theme->setObjectName("themeToggle");
    connect(theme, &QPushButton::clicked, this, [this] { app_.appearance->toggleTheme(); });
    auto* bellBox = new QWidget;
    auto* bell = ghost("bell", "Notifications", ink);
    connect(bell, &QPushButton::clicked, this, [this] { app_.router->navigate("/notifications"); });
    auto* bellLayout = new QHBoxLayout(bellBox);
    bellLayout->setContentsMargins(0, 0, 0, 0);
    bellLayout->addWidget(bell);
    badge_ = new QLabel(bellBox);
    badge_->setObjectName("badge");
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setMinimumWidth(16);
    badge_->setFixedHeight(16);
    badge_->move(20, 0);
    setUnreadCount(unread_);
    for (QWidget* w : {static_cast<QWidget*>(refresh), static_cast<QWidget*>(guides),
                       static_cast<QWidget*>(theme), bellBox})
        row->addWidget(w);
    switcher_ = portfolioSwitcher();
    row->addWidget(switcher_);
    userButton_ = narrow_ ? nullptr : userMenu();
    if (userButton_) row->addWidget(userButton_);
    auto* logout = ghost("logout", "Logout", ink);
    logout->setObjectName("logoutButton");
    connect(logout, &QPushButton::clicked, this, [this] { app_.session->logout(); });
    row->addWidget(logout);
    layout()->addWidget(content_);
    fit();
}

void Header::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit();
}

// Makes the row fit the header's width, so no item is drawn over another: the
// search box shrinks to its least width first, then the user menu keeps only
// its icon, then the portfolio's name is shortened; where even a short name
// does not fit beside the search box, the search box makes room for it.
void Header::fit() {
    if (!switcher_) return;
    content_->ensurePolished();
    QLayout* row = content_->layout();
    const auto overflow = [&] {
        row->invalidate();
        return row->minimumSize().width() - width();
    };
    const QString name = switcher_->property("fullText").toString();
    switcher_->setText("  " + form::menuText(name));
    if (userButton_) userButton_->setText(" " + form::menuText(userButton_->property("fullText").toString()));
    if (search_) search_->show();
    int over = overflow();
    if (over > 0 && userButton_) {
        userButton_->setText({});
        over = overflow();
    }
    if (over <= 0) return;
    const QFontMetrics metrics(switcher_->font());
    const int shortest = metrics.averageCharWidth() * 6; // a few letters and the ellipsis
    int room = metrics.horizontalAdvance(name) - over;
    if (room < shortest && search_) {
        search_->hide();
        room = metrics.horizontalAdvance(name) - overflow();
    }
    switcher_->setText(
        room < shortest ? QString() : "  " + form::menuText(metrics.elidedText(name, Qt::ElideRight, room)));
}
