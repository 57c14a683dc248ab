#pragma once
#include "app/AppWindow.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

// A window of the real program for scenario tests: its own settings file and
// data folder, tokens in memory, pointed at the given service address, and
// optionally already signed in with a sign-in payload.
class AppHarness {
public:
    explicit AppHarness(const QString& apiBaseUrl);
    // Stores the payload's session the way a sign-in does, for the next open().
    void storeSession(const QJsonObject& payload);
    // Stores raw session values (tokens as text), for restore edge cases.
    void storeValues(const QHash<QString, QString>& values);
    // Opens a window on the path; a second open() is a restart of the program.
    AppWindow& open(const QString& path);
    void close() { window_.reset(); }
    AppWindow& window() { return *window_; }
    // Waits until the shown screen has loaded; false after the timeout.
    bool waitSettled(int ms = 10000);
    QString settingsFile() const { return dir_.filePath("settings.ini"); }
    QString path() const;

private:
    QTemporaryDir dir_;
    QString apiBaseUrl_;
    // The credential store outlives each window, as the system keychain would.
    std::shared_ptr<QHash<QString, QString>> credentials_ = std::make_shared<QHash<QString, QString>>();
    std::unique_ptr<AppWindow> window_;
};
