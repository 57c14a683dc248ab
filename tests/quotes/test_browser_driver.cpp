// The headless browser the public pages are tested in: it opens a page, reads
// its text, clicks, changes its viewport and saves a picture.
#include "Browser.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class BrowserDriverTest : public QObject {
    Q_OBJECT
    Browser browser;
    static QString page(const QString& html) { return "data:text/html," + QUrl::toPercentEncoding(html); }

private slots:
    void initTestCase() {
        if (!browser.start()) QSKIP(qPrintable(browser.error()));
    }

    void opensReadsAndClicks() {
        QVERIFY(browser.open(page("<title>Quote 7</title><h1 id=h>Accept the quote?</h1>"
                                  "<button id=go onclick=\"document.body.insertAdjacentHTML('beforeend', '<p "
                                  "id=done>Thank you</p>')\">"
                                  "Accept</button>")));
        QCOMPARE(browser.title(), "Quote 7");
        QCOMPARE(browser.text("#h"), "Accept the quote?");
        QVERIFY(!browser.exists("#done"));
        QVERIFY(browser.click("#go"));
        QTRY_COMPARE(browser.text("#done"), "Thank you");
    }

    void picturesAtPhoneWidth() {
        QTemporaryDir dir;
        QVERIFY(browser.open(page("<meta name=viewport content='width=device-width'><body style='margin:0'>"
                                  "<div style='height:1500px;background:teal'></div></body>")));
        QVERIFY(browser.setViewport(375, 700, true));
        QVERIFY(browser.screenshot(dir.filePath("phone.png")));
        const QImage shot(dir.filePath("phone.png"));
        QCOMPARE(shot.width(), 375);
        QCOMPARE(shot.height(), 1500); // the whole page, not the viewport
    }
};

QTEST_MAIN(BrowserDriverTest)
#include "test_browser_driver.moc"
