#pragma once
#include "nav/AppContext.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class LocalStore;
class WindowStore;
class LocalServices;
class ScreenHost;
class QStackedWidget;
class SignedInFrame;

struct AppOptions {
    Location start;
    QString settingsFile;           // empty: the user's configuration file
    bool memoryCredentials = false; // keep tokens in memory only
    // Tests hand in a vault that already holds a session's tokens.
    std::function<std::unique_ptr<class CredentialVault>()> vault;
    QString dataFolder; // empty: the user's data folder
    // Tell the user once when the sign-in cannot outlive this run (no keychain).
    bool tellWhenSessionIsTemporary = true;
};

// The one window, "main": the service client, the session restore and the
// router, drawn at once; when no service address is configured it starts the
// program's own service beside them and holds the calls until it is up.
class AppWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit AppWindow(const AppOptions& options);
    ~AppWindow() override;

    AppContext& context() { return app_; }
    ScreenHost* host() const { return host_; }
    SignedInFrame* frame() const { return frame_; }
    bool hasFailed() const { return failed_; }
    // The first screen is drawn and has its data, or start-up failed.
    bool isSettled() const;
    QString failure() const { return failure_; }

signals:
    // The first screen is drawn and has its data, or start-up failed.
    void settled();
    // Just after the window's first paint: the time for work the first frame need not wait for.
    void firstFrameDrawn();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void startFailed(const QString& message);
    void startServices();
    void stopServices();
    static constexpr int kServiceStartDelayMs = 150;

    AppOptions options_;
    AppContext app_;
    std::unique_ptr<LocalStore> store_;
    std::unique_ptr<WindowStore> windowStore_;
    LocalServices* services_ = nullptr;
    QStackedWidget* pages_;
    ScreenHost* host_ = nullptr;
    SignedInFrame* frame_ = nullptr;
    bool failed_ = false;
    bool servicesStarted_ = false;
    bool restarting_ = false; // the own service stopped and is being started again
    bool drawn_ = false;
    bool toldSessionIsTemporary_ = false;
    QString failure_;
};
