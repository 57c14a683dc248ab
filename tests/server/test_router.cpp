// Routes are chosen by specificity, never by the order they were added: a literal segment beats a
// parameter from the left; two routes of one method and one shape are refused when added; the
// router asks the authoriser it was handed before a signed or portfolio route runs.
#include "http/HttpError.h"
#include "http/Router.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>
#include <stdexcept>

namespace {
Handler answering(const QString& name) {
    return [name](Request& request) {
        QJsonObject params;
        for (auto it = request.params.cbegin(); it != request.params.cend(); ++it)
            params.insert(it.key(), it.value());
        return envelope::ok(QJsonObject{{"route", name}, {"params", params}});
    };
}

Reply call(const Router& router, const QString& method, const QString& path) {
    Request request;
    request.method = method;
    request.path = path;
    return router.dispatch(request);
}

QString routeOf(const Reply& reply) {
    return reply.body.value("data").toObject().value("route").toString();
}

const QList<std::pair<QString, QString>> kPublicRoutes = {
    {"/public/:folder/:name", "file"},
    {"/public/quotes/:token", "quote page"},
    {"/public/:folder/accept", "accept"},
    {"/public/quotes/accept", "accept a quote"},
};
} // namespace

class RouterTest : public QObject {
    Q_OBJECT

private slots:
    void theMostSpecificRouteWinsInEitherOrder_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("route");
        QTest::newRow("parameters only") << "/public/logos/a.png"
                                         << "file";
        QTest::newRow("a literal beats a parameter") << "/public/quotes/abc"
                                                     << "quote page";
        QTest::newRow("the leftmost literal decides") << "/public/logos/accept"
                                                      << "accept";
        QTest::newRow("all literals") << "/public/quotes/accept"
                                      << "accept a quote";
    }
    void theMostSpecificRouteWinsInEitherOrder() {
        QFETCH(QString, path);
        QFETCH(QString, route);
        for (const bool reversed : {false, true}) {
            Router router;
            auto routes = kPublicRoutes;
            if (reversed) std::reverse(routes.begin(), routes.end());
            for (const auto& [pattern, name] : routes)
                router.add("GET", pattern, Access::open(), answering(name));
            QCOMPARE(routeOf(call(router, "GET", path)), route);
        }
    }

    void parametersComeFromTheRouteChosen() {
        Router router;
        router.add("GET", "/portfolios/:pid/clients/:id", Access::open(), answering("client"));
        router.add("GET", "/portfolios/:pid/clients/overview", Access::open(), answering("overview"));
        const QJsonObject data =
            call(router, "GET", "/portfolios/7/clients/12").body.value("data").toObject();
        QCOMPARE(data.value("params").toObject(), (QJsonObject{{"pid", "7"}, {"id", "12"}}));
        QCOMPARE(routeOf(call(router, "GET", "/portfolios/7/clients/overview")), QString("overview"));
    }

    void aPathOfAnotherMethodIs405AndAnUnknownOne404() {
        Router router;
        router.add("GET", "/clients/:id", Access::open(), answering("client"));
        router.add("POST", "/clients/merge", Access::open(), answering("merge"));
        // the literal route is of another method: the parameter route of this one still answers
        QCOMPARE(routeOf(call(router, "GET", "/clients/merge")), QString("client"));
        QCOMPARE(call(router, "DELETE", "/clients/4").status, 405);
        QCOMPARE(call(router, "GET", "/clients").status, 404);
    }

    void twoRoutesOfOneShapeAreRefused() {
        Router router;
        router.add("GET", "/clients/:id", Access::open(), answering("a"));
        router.add("PATCH", "/clients/:id", Access::open(), answering("other method"));
        router.add("GET", "/clients/overview", Access::open(), answering("literal"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 router.add("GET", "/clients/:cid", Access::open(), answering("b")));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 router.add("GET", "/clients/:id/", Access::open(), answering("c")));
    }

    void theAuthoriserHandedInDecides() {
        QStringList asked;
        Router router(Authoriser{[&](Request&) { asked << "signed in"; },
                                 [&](Request&, const QString& key) {
                                     asked << key;
                                     if (key == "clientcontroller.destroy")
                                         throw HttpError{403, "Insufficient permissions", {}};
                                 }});
        router.add("GET", "/health", Access::open(), answering("health"));
        router.add("GET", "/clients", Access::portfolio("clientcontroller.index"), answering("list"));
        router.add("DELETE", "/clients/:id", Access::portfolio("clientcontroller.destroy"),
                   answering("drop"));
        QCOMPARE(call(router, "GET", "/health").status, 200);
        QCOMPARE(asked, QStringList());
        QCOMPARE(call(router, "GET", "/clients").status, 200);
        QCOMPARE(call(router, "DELETE", "/clients/3").status, 403);
        QCOMPARE(asked, (QStringList{"signed in", "clientcontroller.index", "signed in",
                                     "clientcontroller.destroy"}));
        // without an authoriser nothing but open routes runs
        Router bare;
        bare.add("GET", "/clients", Access::portfolio("clientcontroller.index"), answering("list"));
        QCOMPARE(call(bare, "GET", "/clients").status, 401);
    }

    // The service's layers include downward only: storage nothing of http, http no module.
    void theLayersIncludeDownwardOnly() {
        QDir server(QFINDTESTDATA("../../server/http"));
        QVERIFY(server.cdUp());
        QVERIFY(server.exists("http/Router.h"));
        static const QRegularExpression include("^#include \"([a-z]+)/", QRegularExpression::MultilineOption);
        const QHash<QString, QStringList> allowed = {{"storage", {"storage", "core"}},
                                                     {"http", {"http", "storage", "core"}}};
        int read = 0;
        for (auto it = allowed.cbegin(); it != allowed.cend(); ++it)
            for (const QFileInfo& file : QDir(server.filePath(it.key())).entryInfoList({"*.h", "*.cpp"})) {
                ++read;
                QFile f(file.filePath());
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(f.readAll());
                for (auto m = include.globalMatch(text); m.hasNext();) {
                    const QString folder = m.next().captured(1);
                    QVERIFY2(it.value().contains(folder),
                             qPrintable(file.fileName() + " includes " + folder));
                }
            }
        QVERIFY(read > 20);
    }
};

QTEST_GUILESS_MAIN(RouterTest)
#include "test_router.moc"
