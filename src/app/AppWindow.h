#pragma once
#include "AppContext.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class LocalStore;
class WindowStore;
class LocalServices;
class LoadingScreen;
class ScreenHost;
class QStackedWidget;
class SignedInFrame;

struct AppOptions {
    Location start;
    QString settingsFile;           // empty: the user's configuration file
    bool memoryCredentials = false; // keep tokens in memory only
    // Tests hand in a vault that already holds a session's tokens.
    std::function<std::unique_ptr<class CredentialVault>()> vault;
    QString dataFolder;             // empty: the user's data folder
    // Tell the user once when the sign-in cannot outlive this run (no keychain).
    bool tellWhenSessionIsTemporary = true;
};

// The one window, "main": starts the local service when no service address is
// configured, then the service client, the session restore and the router.
class AppWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit AppWindow(const AppOptions& options);
    ~AppWindow() override;

    AppContext& context() { return app_; }
    ScreenHost* host() const { return host_; }
    SignedInFrame* frame() const { return frame_; }
    bool hasFailed() const { return failed_; }
    QString failure() const { return failure_; }

signals:
    // The first screen is drawn and has its data, or start-up failed.
    void settled();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void serviceReady();
    void startFailed(const QString& message);

    AppOptions options_;
    AppContext app_;
    std::unique_ptr<LocalStore> store_;
    std::unique_ptr<WindowStore> windowStore_;
    LocalServices* services_ = nullptr;
    QStackedWidget* pages_;
    LoadingScreen* starting_;
    ScreenHost* host_ = nullptr;
    SignedInFrame* frame_ = nullptr;
    bool failed_ = false;
    bool toldSessionIsTemporary_ = false;
    QString failure_;
};
