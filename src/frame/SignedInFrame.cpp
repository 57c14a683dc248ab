#include "SignedInFrame.h"

#include "Header.h"
#include "Navigation.h"
#include "Sidebar.h"
#include "app/Router.h"
#include "app/ScreenHost.h"
#include "identity/AuthSession.h"
#include "service/ServiceClient.h"
#include "ui/Appearance.h"
#include "ui/Icons.h"
#include "ui/Notices.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyle>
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

SignedInFrame::SignedInFrame(AppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName("frame");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new Sidebar(app_);
    row->addWidget(sidebar_);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    header_ = new Header(app_);
    host_ = new ScreenHost(app_);
    host_->setObjectName("screenArea");
    host_->setAttribute(Qt::WA_StyledBackground);
    bottomBar_ = new QWidget;
    bottomBar_->setObjectName("bottomBar");
    bottomBar_->setAttribute(Qt::WA_StyledBackground);
    auto* bottom = new QHBoxLayout(bottomBar_);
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
    column->addWidget(header_);
    column->addWidget(host_, 1);
    column->addWidget(bottomBar_);
    row->addLayout(column, 1);

    // The slide-in panel of narrow windows, over a shade that closes it.
    shade_ = new QWidget(this);
    shade_->setStyleSheet("background: rgba(15, 23, 42, 90);");
    shade_->hide();
    panel_ = new Sidebar(app_, this);
    panel_->setPanelMode(true);
    panel_->hide();
    auto* closer = new QPushButton(shade_);
    closer->setFlat(true);
    closer->setStyleSheet("background: transparent; border: none;");
    connect(closer, &QPushButton::clicked, this, &SignedInFrame::closePanel);
    closer->resize(4000, 4000);

    auto* toggle = new QShortcut(QKeySequence("Ctrl+B"), this);
    connect(toggle, &QShortcut::activated, this, [this] {
        if (!bare_ && !narrow_) sidebar_->toggleExpanded();
    });
    connect(header_, &Header::menuRequested, this, &SignedInFrame::openPanel);
    connect(header_, &Header::refreshRequested, this, [this] {
        const Location here = app_.router->current();
        app_.router->replace(here.toString(), here.state);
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

SignedInFrame::~SignedInFrame() {
    app_.service->setPermissionDeniedHandler([](const QJsonObject&) {});
}

bool SignedInFrame::isPanelOpen() const {
    return panel_->isVisible();
}

void SignedInFrame::openPanel() {
    if (!narrow_) return;
    shade_->setGeometry(rect());
    shade_->show();
    shade_->raise();
    panel_->setGeometry(0, 0, int(width() * 0.85), height());
    panel_->show();
    panel_->raise();
}

void SignedInFrame::closePanel() {
    panel_->hide();
    shade_->hide();
}

void SignedInFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool narrow = event->size().width() < kNarrowWidth;
    if (narrow != narrow_) {
        narrow_ = narrow;
        if (!narrow_) closePanel();
        update();
    }
    if (panel_->isVisible()) openPanel();
}

void SignedInFrame::update() {
    const QString path = app_.router->current().path;
    const bool signedIn = app_.session->isAuthenticated();
    bare_ = bareAt(path, signedIn);
    header_->setVisible(!bare_);
    header_->setNarrow(narrow_);
    sidebar_->setVisible(!bare_ && signedIn && !narrow_);
    bottomBar_->setVisible(!bare_ && signedIn && narrow_);
    for (QPushButton* b : bottomBar_->findChildren<QPushButton*>()) {
        const QString target = b->property("target").toString();
        const bool exact = target == "/dashboard" || target == "/tasks";
        b->setProperty("active", exact ? path == target : path.startsWith(target));
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
}
