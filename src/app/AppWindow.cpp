#include "AppWindow.h"

#include "LoadingScreen.h"
#include "LocalServices.h"
#include "Router.h"
#include "Screen.h"
#include "ScreenHost.h"
#include "core/Config.h"
#include "core/LocalStore.h"
#include "identity/AuthSession.h"
#include "service/ServiceClient.h"

#include <QCloseEvent>
#include <QStackedWidget>
#include <QStandardPaths>

AppWindow::AppWindow(const AppOptions& options)
    : options_(options), pages_(new QStackedWidget), starting_(new LoadingScreen("Starting…")) {
    setObjectName("main");
    setWindowTitle("Norvy");
    resize(1200, 800);
    setCentralWidget(pages_);
    pages_->addWidget(starting_);

    std::unique_ptr<CredentialVault> vault = options.memoryCredentials ? nullptr : openSystemVault();
    const bool persistent = vault != nullptr;
    store_ = std::make_unique<LocalStore>(persistent ? std::move(vault) : memoryVault(), options.settingsFile);
    windowStore_ = std::make_unique<WindowStore>();
    app_.store = store_.get();
    app_.windowStore = windowStore_.get();
    app_.service = new ServiceClient(*store_, this);
    app_.router = new Router(options.start, this);
    app_.session = new AuthSession(*app_.service, *store_, *windowStore_, *app_.router, this);
    app_.service->setAuthFailureHandler([session = app_.session] { session->forceLogout(); });

    if (config::hasConfiguredService()) {
        serviceReady();
        return;
    }
    services_ = new LocalServices(this);
    connect(services_, &LocalServices::ready, this, [this](const QString& url) {
        config::setApiBaseUrl(url);
        serviceReady();
    });
    connect(services_, &LocalServices::failed, this, &AppWindow::startFailed);
    const QString data = options.dataFolder.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                             : options.dataFolder;
    services_->start(data);
}

AppWindow::~AppWindow() {
    if (services_) services_->stop();
}

void AppWindow::serviceReady() {
    host_ = new ScreenHost(app_);
    pages_->addWidget(host_);
    pages_->setCurrentWidget(host_);
    connect(host_, &ScreenHost::settled, this, &AppWindow::settled);
    app_.session->restore();
    if (host_->isSettled()) emit settled();
}

void AppWindow::startFailed(const QString& message) {
    failed_ = true;
    failure_ = message;
    starting_->setFailed(message);
    emit settled();
}

void AppWindow::closeEvent(QCloseEvent* event) {
    if (services_) services_->stop();
    event->accept();
}
