#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QString>

// A headless Chromium for tests of the pages the service shows to customers:
// Debian's chromium driven through chromedriver over WebDriver (HTTP, JSON).
// One browser session per object; it ends with the object.
class Browser {
public:
    Browser() = default;
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Starts chromedriver on a free port and opens a session; false with error() when
    // chromium or chromedriver is missing or will not start (tests QSKIP on that).
    bool start();
    QString error() const { return error_; }

    // Opens an address and waits until the page has loaded.
    bool open(const QString& url);
    QString url();
    QString title();
    // The visible text of the first element the CSS selector finds ("" when none).
    QString text(const QString& css = "body");
    bool exists(const QString& css);
    // Clicks the first element the selector finds and waits for the page it leads to.
    bool click(const QString& css);
    // Types text into the first element the selector finds.
    bool type(const QString& css, const QString& text);
    // Draws a stroke with the mouse over the first element the selector finds, through the
    // points given relative to its centre (CSS pixels).
    bool draw(const QString& css, const QList<QPoint>& points);
    // The page's viewport: width × height CSS pixels; `mobile` emulates a phone.
    bool setViewport(int width, int height, bool mobile = false);
    // A PNG of the whole page at the current viewport width.
    bool screenshot(const QString& file);

private:
    struct Answer {
        int status = 0;
        QJsonValue value;
    };
    Answer call(const QByteArray& method, const QString& path, const QJsonObject& body = {});
    QString element(const QString& css);

    QProcess driver_;
    QString base_, session_, error_;
};
