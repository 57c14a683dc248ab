#include "AppWindow.h"

#include "LoadingScreen.h"
#include "LocalServices.h"
#include "RouteTable.h"
#include "ScreenHost.h"
#include "assistant/AssistantPanel.h"
#include "core/Config.h"
#include "core/LocalStore.h"
#include "frame/SignedInFrame.h"
#include "identity/PortfolioSetup.h"
#include "nav/Router.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/Notices.h"
#include "ui/Screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>

AppWindow::AppWindow(const AppOptions& options) : options_(options), pages_(new QStackedWidget) {
    setObjectName("main");
    setWindowTitle("Norvy");
    resize(1200, 800);
    setCentralWidget(pages_);

    // The keychain is asked only when a credential is first needed: a start
    // without a stored session draws the sign-in screen without waiting for it.
    store_ = std::make_unique<LocalStore>(
        [options]() -> std::unique_ptr<CredentialVault> {
            std::unique_ptr<CredentialVault> vault = options.vault               ? options.vault()
                                                     : options.memoryCredentials ? nullptr
                                                                                 : openSystemVault();
            return vault ? std::move(vault) : memoryVault();
        },
        options.settingsFile);
    windowStore_ = std::make_unique<WindowStore>();
    app_.store = store_.get();
    app_.windowStore = windowStore_.get();
    // Appearance first, so the first frame already has the chosen theme, spacing and font.
    app_.appearance = new Appearance(*store_, this);
    routes::table(); // two routes of the same shape stop the start here, before any screen
    app_.quickActions = &routes::quickActions();
    app_.appearance->apply();
    app_.notices = new Notices(this);
    app_.service = new ServiceClient(*store_, this);
    app_.router = new Router(options.start, this);
    app_.session = new AuthSession(*app_.service, *store_, *windowStore_, this);
    app_.session->setNavigation([router = app_.router] { return router->current().toString(); },
                                [router = app_.router](const QString& path) { router->replace(path); });
    connect(app_.session, &AuthSession::started, this, [this] {
        portfolio_setup::run(*app_.service, *store_, app_.session->portfolio(), app_.session);
    });
    app_.service->setAuthFailureHandler([session = app_.session] { session->forceLogout(); });
    qApp->installEventFilter(this);
    connect(app_.session, &AuthSession::changed, this, [this] {
        if (!options_.tellWhenSessionIsTemporary || toldSessionIsTemporary_ ||
            !app_.session->isAuthenticated() || store_->credentialsPersist())
            return;
        toldSessionIsTemporary_ = true;
        app_.notices->notify(
            "This sign-in lasts until you close Norvy",
            "No keychain service is running on this computer, so your session is kept in memory only. "
            "You will be asked to sign in again next time.",
            Notices::Variant::Default, 10000);
    });

    // The window is drawn at once: a program with its own service shows the
    // sign-in screen (or the restored frame) while that service starts, and
    // its calls wait until it answers.
    if (!config::hasConfiguredService()) {
        app_.service->holdCalls();
        services_ = new LocalServices(this);
        connect(services_, &LocalServices::ready, this, [this](const QString& url) {
            config::setApiBaseUrl(url);
            app_.service->releaseCalls();
            if (restarting_)
                app_.notices->notify("Norvy's service is running again",
                                     "Anything that failed while it was stopped can be tried again now.",
                                     Notices::Variant::Success, 5000);
            restarting_ = false;
        });
        // Calls wait while the service is started again, instead of failing one by one.
        connect(services_, &LocalServices::restarting, this, [this] {
            restarting_ = true;
            app_.service->holdCalls();
            app_.notices->notify("Norvy's own service stopped",
                                 "It is being started again; your screens carry on in a moment.",
                                 Notices::Variant::Destructive, 5000);
        });
        connect(services_, &LocalServices::failed, this, &AppWindow::startFailed);
        // Started once the first frame is drawn (or shortly, for a window not
        // shown): on two cores the service's start would slow that frame.
        QTimer::singleShot(kServiceStartDelayMs, this, &AppWindow::startServices);
    }
    // Made inside the window, so the first screen is styled once, where it is shown.
    frame_ = new SignedInFrame(
        app_,
        [this](QWidget* parent) {
            host_ = new ScreenHost(app_, parent);
            return host_;
        },
        pages_);
    frame_->setFloatingPanel("AI Assist",
                             [this](QWidget* parent) { return new AssistantPanel(app_, parent); });
    pages_->addWidget(frame_);
    pages_->setCurrentWidget(frame_);
    connect(host_, &ScreenHost::settled, this, &AppWindow::settled);
    app_.session->restore();
}

AppWindow::~AppWindow() {
    stopServices();
}

bool AppWindow::isSettled() const {
    return failed_ || host_->isSettled();
}

void AppWindow::startFailed(const QString& message) {
    failed_ = true;
    failure_ = message;
    auto* failed = new LoadingScreen(QString());
    failed->setFailed(message);
    pages_->addWidget(failed);
    pages_->setCurrentWidget(failed);
    app_.service->failHeldCalls(message);
    emit settled();
}

void AppWindow::stopServices() {
    servicesStarted_ = true; // and none is started after this
    if (!services_) return;
    // Idle keep-alive connections to the service would hold up its stop.
    app_.service->network()->clearConnectionCache();
    services_->stop();
}

void AppWindow::startServices() {
    if (!services_ || servicesStarted_) return;
    servicesStarted_ = true;
    services_->start(options_.dataFolder.isEmpty()
                         ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                         : options_.dataFolder);
}

bool AppWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // A paint, not an update request: the first request can come before the
    // window is exposed and draws nothing, and the work queued here (starting
    // the service, reading the icon) then ran ahead of the first frame.
    if (!drawn_ && event->type() == QEvent::Paint) {
        drawn_ = true;
        QTimer::singleShot(0, this, [this] {
            startServices();
            emit firstFrameDrawn();
        });
    }
    return handled;
}

bool AppWindow::eventFilter(QObject* watched, QEvent* event) {
    // Back and forward: the mouse's side buttons, Alt+Left/Right and the keyboard's own keys.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton)
            app_.router->back();
        else if (button == Qt::ForwardButton)
            app_.router->forward();
        else
            return false;
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool back = key->matches(QKeySequence::Back) || key->key() == Qt::Key_Back;
        const bool forward = key->matches(QKeySequence::Forward) || key->key() == Qt::Key_Forward;
        if (!back && !forward) return false;
        if (event->type() == QEvent::KeyPress) back ? app_.router->back() : app_.router->forward();
        event->accept();
        return true;
    }
    return false;
}

void AppWindow::closeEvent(QCloseEvent* event) {
    stopServices();
    event->accept();
}
