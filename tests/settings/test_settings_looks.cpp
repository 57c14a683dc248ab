// Draws the settings, profile and notifications screens and the header's search in both looks, at
// 1366 and 700 pixels wide, for review.
#include "../notifications/AnsweredQuote.h"
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/AppWindow.h"
#include "frame/GlobalSearch.h"
#include "frame/Header.h"
#include "frame/SignedInFrame.h"
#include "nav/Router.h"

#include <QDate>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

using namespace steps;

class SettingsLooksTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject owner;

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        owner = server.registerUser("owner@mthembu.co.za", "Str0ng!pass", "Sizwe", "Mthembu");
        const QString token = tokenOf(owner);
        const qint64 pid = owner.value("portfolio").toObject().value("id").toInteger();
        const qint64 client = addClient(server, token, pid, "Thandi", "Mokoena", "Mokoena Bakery");
        for (const char* answer : {"accept", "decline", "accept"})
            answeredQuote(server, token, pid, client, answer);
    }

    void screens_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("width");
        for (const char* theme : {"light", "dark"})
            for (const int width : {1366, 700})
                QTest::addRow("%s-%d", theme, width) << QString(theme) << width;
    }
    void screens() {
        QFETCH(QString, theme);
        QFETCH(int, width);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(owner);
        AppWindow& w = app.open("/settings");
        w.resize(width, 768);
        const QString suffix = QStringLiteral("-%1-%2").arg(theme).arg(width);
        for (const QString& path :
             {QStringLiteral("/settings?tab=invoice"), QStringLiteral("/settings?tab=payroll"),
              QStringLiteral("/notifications"), QStringLiteral("/settings/profile")}) {
            w.context().router->navigate(path);
            QVERIFY(app.waitSettled());
            QTest::qWait(200);
            QString name = path.mid(1);
            name.replace('/', '-').replace("?tab=", "-");
            save(&w, name + suffix);
        }
        w.context().router->navigate("/dashboard");
        QVERIFY(app.waitSettled());
        Header* header = w.frame()->header();
        if (width < SignedInFrame::kNarrowWidth) header->findChild<QPushButton*>("openSearchButton")->click();
        QVERIFY(waitFor([&] { return header->findChild<QLineEdit*>("global-search-input"); }));
        auto* input = header->findChild<QLineEdit*>("global-search-input");
        input->setFocus();
        QTest::keyClicks(input, "mokoena");
        QVERIFY(waitFor([&] { return !header->search()->hits().isEmpty(); }));
        save(&w, "header-search" + suffix);
    }
};

QTEST_MAIN(SettingsLooksTest)
#include "test_settings_looks.moc"
