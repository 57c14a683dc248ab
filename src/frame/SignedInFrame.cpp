#include "SignedInFrame.h"

#include "Header.h"
#include "Navigation.h"
#include "Sidebar.h"
#include "nav/Router.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/Icons.h"
#include "ui/Notices.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

bool SignedInFrame::bareAt(const QString& path, bool signedIn) {
    static const QStringList signInScreens = {"/login", "/signup", "/accept-invite", "/forgot-password",
                                              "/reset-password"};
    return (signInScreens.contains(path) && !signedIn) || path.startsWith("/public/invoice/") ||
           path.startsWith("/public/payment/");
}

QString SignedInFrame::missingPermissionText(const QJsonObject& refusal) {
    const QJsonValue keys = refusal.value("errors").toObject().value("required_permissions");
    QStringList names;
    if (keys.isArray())
        for (const QJsonValue& k : keys.toArray())
            names << k.toString();
    else if (keys.isString())
        names << keys.toString();
    names.removeAll(QString());
    if (names.isEmpty()) return "You don't have permission to perform this action.";
    return "Missing permission: " + names.join(", ");
}

SignedInFrame::SignedInFrame(AppContext& app, const std::function<QWidget*(QWidget*)>& makeContent,
                             QWidget* parent)
    : QWidget(parent), app_(app) {
    setObjectName("frame");
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    column_ = new QVBoxLayout;
    column_->setSpacing(0);
    row_->addLayout(column_, 1);
    // The content makes its first screen at once, so it is placed first: a
    // widget tree moved under a new parent is styled all over again.
    QDesktopServices::setUrlHandler("norvy", this, "openInProgram");
    content_ = makeContent(this);
    column_->addWidget(content_, 1);

    auto* toggle = new QShortcut(QKeySequence("Ctrl+B"), this);
    connect(toggle, &QShortcut::activated, this, [this] {
        if (sidebar_ && !sidebar_->isHidden()) sidebar_->toggleExpanded();
    });
    connect(app_.router, &Router::locationChanged, this, [this] {
        closePanel();
        update();
    });
    connect(app_.session, &AuthSession::changed, this, &SignedInFrame::update);
    app_.service->setPermissionDeniedHandler([notices = app_.notices](const QJsonObject& refusal) {
        notices->notify("Insufficient permissions", missingPermissionText(refusal),
                        Notices::Variant::Destructive);
    });
    update();
}

QWidget* SignedInFrame::makeBottomBar() {
    auto* bar = new QWidget;
    bar->setObjectName("bottomBar");
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* bottom = new QHBoxLayout(bar);
    bottom->setContentsMargins(8, 4, 8, 4);
    for (const navigation::Item& item : navigation::bottomBar()) {
        auto* b = new QPushButton(item.title);
        b->setProperty("nav", "bottom");
        b->setProperty("target", item.target);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this,
                [this, target = item.target] { app_.router->navigate(target); });
        bottom->addWidget(b);
    }
    return bar;
}

SignedInFrame::~SignedInFrame() {
    QDesktopServices::unsetUrlHandler("norvy");
    app_.service->setPermissionDeniedHandler([](const QJsonObject&) {});
}

void SignedInFrame::openInProgram(const QUrl& link) {
    if (link.host() != "app" || !link.path().startsWith('/')) return;
    app_.router->navigate(link.path() + (link.hasQuery() ? '?' + link.query() : QString()));
}

bool SignedInFrame::isPanelOpen() const {
    return panel_ && panel_->isVisible();
}

void SignedInFrame::openPanel() {
    if (!narrow_) return;
    if (!panel_) {
        // The slide-in panel of narrow windows, over a shade that closes it.
        shade_ = new QWidget(this);
        shade_->setStyleSheet("background: rgba(15, 23, 42, 90);");
        auto* closer = new QPushButton(shade_);
        closer->setFlat(true);
        closer->setStyleSheet("background: transparent; border: none;");
        connect(closer, &QPushButton::clicked, this, &SignedInFrame::closePanel);
        closer->resize(4000, 4000);
        panel_ = new Sidebar(app_, true, this);
    }
    shade_->setGeometry(rect());
    shade_->show();
    shade_->raise();
    panel_->setGeometry(0, 0, int(width() * 0.85), height());
    panel_->show();
    panel_->raise();
}

void SignedInFrame::closePanel() {
    if (!panel_) return;
    panel_->hide();
    shade_->hide();
}

void SignedInFrame::setFloatingPanel(const QString& controlText, std::function<QWidget*(QWidget*)> make) {
    makeFloating_ = std::move(make);
    // The control has a row of its own under the screen, so it never covers a screen's buttons at
    // its foot (a list's "Submit All", a form's "Save").
    floatingRow_ = new QWidget;
    floatingRow_->setObjectName("floatingControlRow");
    auto* row = new QHBoxLayout(floatingRow_);
    row->setContentsMargins(16, 4, 24, 8);
    row->addStretch(1);
    auto* control = new QPushButton(controlText);
    control->setObjectName("floatingPanelControl");
    control->setCursor(Qt::PointingHandCursor);
    row->addWidget(control);
    column_->insertWidget(column_->indexOf(content_) + 1, floatingRow_);
    connect(control, &QPushButton::clicked, this, &SignedInFrame::openFloatingPanel);
    update();
}

void SignedInFrame::openFloatingPanel() {
    if (!floating_) floating_ = makeFloating_(this);
    floating_->show();
    floating_->raise();
}

void SignedInFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool narrow = event->size().width() < kNarrowWidth;
    if (narrow != narrow_) {
        narrow_ = narrow;
        if (!narrow_) closePanel();
        update();
    }
    if (isPanelOpen()) openPanel();
    if (sidebar_) sidebar_->setCramped(event->size().width() < kCrampedWidth);
}

void SignedInFrame::update() {
    const QString path = app_.router->current().path;
    const bool signedIn = app_.session->isAuthenticated();
    bare_ = bareAt(path, signedIn);
    const bool showHeader = !bare_, showSidebar = !bare_ && signedIn && !narrow_,
               showBottomBar = !bare_ && signedIn && narrow_;
    if (showHeader && !header_) {
        header_ = new Header(app_, narrow_);
        connect(header_, &Header::menuRequested, this, &SignedInFrame::openPanel);
        connect(header_, &Header::refreshRequested, this, [this] {
            const Location here = app_.router->current();
            app_.router->replace(here.toString(), here.state);
        });
        column_->insertWidget(0, header_);
    }
    if (floatingRow_) {
        floatingRow_->setVisible(!bare_ && signedIn);
        if (floating_ && (bare_ || !signedIn)) floating_->hide();
    }
    if (header_) {
        header_->setVisible(showHeader);
        header_->setNarrow(narrow_);
    }
    if (showSidebar && !sidebar_) {
        sidebar_ = new Sidebar(app_);
        row_->insertWidget(0, sidebar_);
        sidebar_->setCramped(width() < kCrampedWidth);
    }
    if (sidebar_) sidebar_->setVisible(showSidebar);
    if (showBottomBar && !bottomBar_) {
        bottomBar_ = makeBottomBar();
        column_->addWidget(bottomBar_);
    }
    if (!bottomBar_) return;
    bottomBar_->setVisible(showBottomBar);
    for (QPushButton* b : bottomBar_->findChildren<QPushButton*>()) {
        const QString target = b->property("target").toString();
        const bool exact = target == "/dashboard" || target == "/tasks";
        b->setProperty("active", exact ? path == target : path.startsWith(target));
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
}
