// The sidebar's project navigator in Productivity mode: the filters (a project without a status is
// active, statuses compared in lower case), the second line, and a project opening its tasks
// marked as selected.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/AppWindow.h"
#include "frame/ProjectNavigator.h"
#include "frame/Sidebar.h"
#include "frame/SignedInFrame.h"
#include "nav/Router.h"
#include "ui/Appearance.h"

#include <QPushButton>
#include <QtTest>

using namespace steps;

class ProjectNavigatorTest : public QObject {
    Q_OBJECT
    ServerFixture server;

private slots:
    void filters_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no status is active") << ""
                                             << "active" << true;
        QTest::newRow("on hold in capitals") << "ON_HOLD"
                                             << "on_hold" << true;
        QTest::newRow("on hold is not active") << "on_hold"
                                               << "active" << false;
        QTest::newRow("done") << "completed"
                              << "completed" << true;
        QTest::newRow("all") << "cancelled"
                             << "all" << true;
    }
    void filters() {
        QFETCH(QString, status);
        QFETCH(QString, filter);
        QFETCH(bool, shown);
        QJsonObject p{{"name", "Geyser roll-out"}};
        if (!status.isEmpty()) p.insert("status", status);
        QCOMPARE(ProjectNavigator::shows(p, filter), shown);
    }

    void secondLine() {
        QCOMPARE(ProjectNavigator::detailOf({{"client_name", "Mokoena Bakery"}, {"progress_percentage", 40}}),
                 "Mokoena Bakery • 40% complete");
        QCOMPARE(ProjectNavigator::detailOf({{"status", "on_hold"}, {"progress_percentage", 140}}),
                 "on hold • 100% complete");
    }

    void aProjectOpensItsTasks() {
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("owner@mthembu.co.za");
        const QString token = tokenOf(owner);
        const qint64 pid = owner.value("portfolio").toObject().value("id").toInteger();
        const qint64 active = server
                                  .call("POST", QStringLiteral("/portfolios/%1/projects").arg(pid),
                                        {{"name", "Geyser roll-out"}}, token)
                                  .record("project")
                                  .value("id")
                                  .toInteger();
        server.call("POST", QStringLiteral("/portfolios/%1/projects").arg(pid),
                    {{"name", "Solar audit"}, {"status", "completed"}}, token);
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.storeValues({{"plimor.layout-mode", "work"}});
        app.open("/dashboard");
        QVERIFY(app.waitSettled());
        ProjectNavigator* nav = nullptr;
        QVERIFY(waitFor([&] {
            nav = app.window().frame()->sidebar()->projectNavigator();
            return nav && nav->shownNames() == QStringList{"Geyser roll-out"};
        }));
        nav->setFilter("completed");
        QCOMPARE(nav->shownNames(), QStringList{"Solar audit"});
        nav->setFilter("all");
        QCOMPARE(nav->shownNames().size(), 2);
        nav->setFilter("active");
        nav->findChildren<QPushButton*>().last()->click();
        QVERIFY(app.waitSettled());
        QCOMPARE(app.window().context().router->current().toString(),
                 QStringLiteral("/tasks?project=%1").arg(active));
        nav = app.window().frame()->sidebar()->projectNavigator();
        bool marked = false;
        for (QPushButton* b : nav->findChildren<QPushButton*>())
            marked |= b->property("projectName") == "Geyser roll-out" && b->isChecked();
        QVERIFY(marked);
    }
};

QTEST_MAIN(ProjectNavigatorTest)
#include "test_project_navigator.moc"
