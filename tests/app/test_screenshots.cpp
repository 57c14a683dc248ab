// Draws screens as a user sees them. With NORVY_SCREENSHOT_DIR set, saves each
// as a PNG there (light and dark) for review; otherwise only checks they draw.
#include "AppHarness.h"
#include "ServerFixture.h"
#include "app/Notices.h"
#include "app/Router.h"
#include "frame/Appearance.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include "app/ScreenHost.h"
#include "frame/SignedInFrame.h"
#include "frame/Header.h"
#include "frame/Sidebar.h"
#include <QtTest>

class ScreenshotTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject payload;

    void save(AppWindow& w, const QString& name) {
        QTest::qWait(300);
        const QImage image = w.grab().toImage();
        QVERIFY(!image.isNull());
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QVERIFY(image.save(QDir(dir).filePath(name + "-" + w.context().appearance->theme() + ".png")));
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        payload = server.registerUser("shots@example.co.za");
    }

    void screens_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void signInScreens() {
        QFETCH(QString, theme);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        AppWindow& w = app.open("/login");
        for (const char* path : {"/login", "/signup", "/forgot-password", "/reset-password?token=x"}) {
            w.context().router->navigate(path);
            QVERIFY(app.waitSettled());
            save(w, QString(path).section('?', 0, 0).mid(1));
        }
        w.context().router->navigate("/signup");
        QVERIFY(app.waitSettled());
        Screen* screen = w.host()->currentScreen();
        screen->findChild<QLineEdit*>("firstName")->setText("Busisiwe");
        screen->findChild<QLineEdit*>("lastName")->setText("Khumalo");
        screen->findChild<QLineEdit*>("email")->setText("busi@example.co.za");
        screen->findChild<QPushButton*>("next")->click();
        save(w, "signup-step-2");
    }
    void signInScreens_data() { screens_data(); }

    void frame() {
        QFETCH(QString, theme);
        for (const QString& variant : {QString("expanded"), QString("collapsed"), QString("compact"), QString("work"),
                                       QString("payroll"), QString("narrow")}) {
            AppHarness app(server.baseUrl());
            app.storeValues({{"lumo-theme", theme},
                             {"sidebar-state", variant == "collapsed" ? "collapsed" : "open"},
                             {"lumo-compact-mode", variant == "compact" ? "compact" : "normal"},
                             {"plimor.layout-mode", variant == "work" || variant == "payroll" ? variant : "default"}});
            app.storeSession(payload);
            AppWindow& w = app.open(variant == "payroll" ? "/payroll/runs" : variant == "expanded" ? "/guides" : "/bookkeeping/accounts");
            if (variant == "narrow") w.resize(700, 800);
            QVERIFY(app.waitSettled());
            if (variant == "narrow") w.frame()->openPanel();
            save(w, "frame-" + variant);
        }
    }
    void frame_data() { screens_data(); }

    void screens() {
        QFETCH(QString, theme);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(payload);
        AppWindow& w = app.open("/missing-page");
        QVERIFY(app.waitSettled());
        save(w, "not-found");
        w.context().router->navigate("/clients");
        QVERIFY(app.waitSettled());
        w.context().notices->notify("Client saved", "Thandi Nkosi was added to your customers.", Notices::Variant::Success);
        w.context().notices->status("Invoice INV-0042 sent", Notices::Kind::Success);
        save(w, "titled-notice");
    }
};

QTEST_MAIN(ScreenshotTest)
#include "test_screenshots.moc"
