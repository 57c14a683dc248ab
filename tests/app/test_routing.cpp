// The route table, the guard, the not-found screen, history, the asset table,
// banners and notices.
#include "AppHarness.h"
#include "ScriptedServer.h"
#include "ServerFixture.h"
#include "app/NotFoundScreen.h"
#include "app/PlaceholderScreen.h"
#include "app/RouteTable.h"
#include "app/ScreenHost.h"
#include "core/AssetTable.h"
#include "core/LocalStore.h"
#include "nav/Router.h"
#include "session/AuthSession.h"
#include "ui/Notices.h"
#include "ui/Screen.h"
#include "ui/StatusBanners.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
QStringList labels(QWidget* w) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}
} // namespace

class RoutingTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject payload;

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        payload = server.registerUser("routes@example.co.za");
    }

    void signedInStartOnADetailPath() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/admin/blogs/edit/7");
        QVERIFY(app.waitSettled());
        QCOMPARE(app.path(), QString("/admin/blogs/edit/7"));
        QVERIFY(qobject_cast<PlaceholderScreen*>(app.window().host()->currentScreen()));
        QVERIFY(labels(app.window().host()->currentScreen()).contains("Edit blog article"));
    }

    void debugClientOpensWithoutASession() {
        AppHarness app(server.baseUrl());
        app.open("/debug/clients/12");
        QVERIFY(app.waitSettled());
        QCOMPARE(app.path(), QString("/debug/clients/12"));
        QVERIFY(labels(app.window().host()->currentScreen()).contains("Client"));
    }

    void dashboardWaitsForTheRestoreThenSignsIn() {
        ScriptedServer scripted;
        scripted.script("/auth/refresh", {{200, R"({"success":false,"message":"expired"})", 400}});
        AppHarness app(scripted.baseUrl());
        app.storeValues({{"user", R"({"id":1,"email":"a@b.co"})"},
                         {"portfolio", R"({"id":3,"name":"Shop"})"},
                         {"tokens", R"({"access_token":"not-a-token","refresh_token":"r1"})"}});
        app.open("/dashboard");
        QTRY_VERIFY(app.window().host());
        QVERIFY(app.window().host()->isShowingLoading());
        QCOMPARE(app.path(), QString("/dashboard"));
        QVERIFY(app.waitSettled());
        QCOMPARE(app.path(), QString("/login"));
        QCOMPARE(app.window().context().router->current().state.value("from").toString(),
                 QString("/dashboard"));
        QVERIFY(!app.window().context().store->contains("user")); // the stale session is gone
    }

    void unknownPathShowsNotFoundAndLinksHome() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/no/such/screen");
        QVERIFY(app.waitSettled());
        auto* screen = app.window().host()->currentScreen();
        QVERIFY(qobject_cast<NotFoundScreen*>(screen));
        QVERIFY(labels(screen).contains("404"));
        QVERIFY(labels(screen).contains("Oops! Page not found"));
        auto* home = screen->findChild<QPushButton*>();
        QCOMPARE(home->text(), QString("Return to Home"));
        home->click();
        QTRY_COMPARE(app.path(), QString("/"));
        QVERIFY(app.window().context().session->isAuthenticated()); // never signs the user out
    }

    void backAndForward() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        AppWindow& w = app.open("/clients");
        QVERIFY(app.waitSettled());
        Router& router = *w.context().router;
        router.navigate("/billing");
        router.navigate("/quotes?status=draft#top");
        QCOMPARE(router.current().queryValue("status"), QString("draft"));
        router.back();
        QCOMPARE(app.path(), QString("/billing"));
        QTest::keyClick(&w, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(app.path(), QString("/clients"));
        QTest::mouseClick(w.centralWidget(), Qt::ForwardButton);
        QCOMPARE(app.path(), QString("/billing"));
        router.forward();
        QCOMPARE(router.current().toString(), QString("/quotes?status=draft#top"));
        router.back();
        router.navigate("/tasks"); // a new step drops the forward history
        QVERIFY(!router.canGoForward());
    }

    // Registered broadest first, so a first-come match would pick the wrong one every time.
    void specificRoutesWinWhateverTheOrder_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("params");
        QTest::newRow("literal over parameter") << "/a/new"
                                                << "/a/new"
                                                << "";
        QTest::newRow("parameter still matches") << "/a/7"
                                                 << "/a/:id"
                                                 << "id=7";
        QTest::newRow("leftmost literal decides") << "/a/b/c"
                                                  << "/a/:x/:y"
                                                  << "x=b,y=c";
        QTest::newRow("later literal breaks a tie") << "/z/b/c"
                                                    << "/:w/b/:y"
                                                    << "w=z,y=c";
        QTest::newRow("segment count must agree") << "/a"
                                                  << "/a"
                                                  << "";
        QTest::newRow("decoded parameter") << "/a/Mthembu%20Plumbing"
                                           << "/a/:id"
                                           << "id=Mthembu Plumbing";
        QTest::newRow("no match") << "/a/b/c/d"
                                  << ""
                                  << "";
    }
    void specificRoutesWinWhateverTheOrder() {
        QFETCH(QString, path);
        QFETCH(QString, pattern);
        QFETCH(QString, params);
        std::vector<RouteEntry> entries;
        for (const char* p : {"/:v/:w/:y", "/:w/b/:y", "/a/:x/:y", "/a/:id", "/a/new", "/a"})
            entries.push_back({p, true, p, {}});
        const RouteSet set(entries);
        const auto match = set.match(path);
        QCOMPARE(match ? match->entry->pattern : QString(), pattern);
        QStringList found;
        if (match)
            for (auto it = match->params.cbegin(); it != match->params.cend(); ++it)
                found << it.key() + '=' + it.value();
        found.sort();
        QCOMPARE(found.join(','), params);
    }

    void routesOfTheSameShapeAreRefused() {
        const std::vector<RouteEntry> twins = {
            {"/a/:id/pay", true, "one", {}}, {"/b", true, "other", {}}, {"/a/:key/pay", false, "two", {}}};
        try {
            RouteSet set(twins);
            QFAIL("two routes of one shape were accepted");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString(e.what()), QString("the routes /a/:id/pay and /a/:key/pay have the same shape"));
        }
        QVERIFY(routes::table().routes().size() > 60); // the program's own table has no twins
        QCOMPARE(routes::match("/invoice/4/pay/payfast")->entry->name, QString("Invoice payment"));
        QCOMPARE(routes::match("/quotes/respond")->entry->name, QString("Quote response"));
    }

    void assetResolution_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("served");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("exact") << "/robots.txt"
                               << "/robots.txt" << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("with .html") << "/coming-soon"
                                    << "/coming-soon.html" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("unknown script") << "/assets/index-deadbeef.js"
                                        << "/index.html" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("screen path") << "/invoice/42"
                                     << "/index.html" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("picture") << "/placeholder.svg"
                                 << "/placeholder.svg" << QByteArray("image/svg+xml");
    }
    void assetResolution() {
        QFETCH(QString, asked);
        QFETCH(QString, served);
        QFETCH(QByteArray, type);
        const assets::Asset a = assets::resolve(asked);
        QCOMPARE(a.path, served);
        QCOMPARE(a.contentType, type);
        QVERIFY(!a.bytes.isEmpty());
    }

    void assetsDecompressToTheirSources() {
        QFile source(QStringLiteral(NORVY_SOURCE_DIR) + "/resources/web/index.html");
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(assets::find("/index.html")->bytes, source.readAll());
        QVERIFY(assets::find("/assets/sign-in-artwork.svg"));
        QVERIFY(!assets::find("/nothing"));
    }

    void banners() {
        StatusBanners b;
        b.show();
        b.setFailure(R"({"success":false,"message":"Client not found"})");
        auto shown = [&] { return labels(&b); };
        QVERIFY(shown().contains("Client not found"));
        b.setError(R"({"success":false})");
        QVERIFY(shown().contains("An error occurred"));
        b.setSuccess("Saved");
        QVERIFY(b.isVisible());
        QTest::qWait(50); // the wrapped texts settle their height
        const int height = b.height();
        QTRY_VERIFY_WITH_TIMEOUT(b.error().isEmpty() && b.success().isEmpty(), 6000);
        QVERIFY(b.isVisible()); // cleared by itself, it keeps its room: the page does not move
        QCOMPARE(b.minimumHeight(), height);
        b.setSuccess("Saved again");
        b.findChildren<QPushButton*>("bannerDismiss").last()->click(); // dismissed, it gives the room back
        QVERIFY(!b.isVisible());
    }

    void notices() {
        QWidget window;
        window.resize(1000, 700);
        Notices n(&window);
        window.show();
        n.notify("First");
        n.notify("Second", "Replaces the first", Notices::Variant::Destructive);
        QCOMPARE(n.titledText(), QString("Second\nReplaces the first"));
        for (const char* text : {"one", "two", "three", "four"})
            n.status(text);
        QCOMPARE(n.statusTexts(), QStringList({"two", "three", "four"}));
        n.notify("Short", {}, Notices::Variant::Success, 200);
        QTRY_VERIFY_WITH_TIMEOUT(n.titledText().isEmpty(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(n.statusTexts().isEmpty(), 6000);
    }
};

QTEST_MAIN(RoutingTest)
#include "test_routing.moc"
