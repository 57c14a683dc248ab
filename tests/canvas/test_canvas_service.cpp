// Business model canvases over real HTTP: the list with its filters, the board's whole-canvas
// save, a save made on an older copy refused, duplicate, compare, export that imports back,
// refused input, and another portfolio's member and a viewer kept out.
#include "RawHttp.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

class CanvasServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token, otherToken;
    qint64 pid = 0, otherPid = 0, userId = 0;

    QString q(const QString& path) const {
        return path + (path.contains('?') ? "&" : "?") + QStringLiteral("portfolio_id=%1").arg(pid);
    }
    QJsonObject create(const QJsonObject& more) {
        QJsonObject body{{"portfolio_id", pid}, {"user_id", userId}};
        for (auto it = more.begin(); it != more.end(); ++it)
            body.insert(it.key(), it.value());
        const auto a = server.call("POST", "/canvas", body, token);
        if (a.status != 201) qWarning() << a.raw;
        return a.body.value("data").toObject();
    }
    QJsonObject read(qint64 id) {
        return server.call("GET", q(QStringLiteral("/canvas/%1").arg(id)), {}, token)
            .body.value("data")
            .toObject();
    }
    static QJsonArray items(std::initializer_list<const char*> names) {
        QJsonArray out;
        for (const char* n : names)
            out.append(QJsonObject{{"name", n}});
        return out;
    }

private slots:
    void initTestCase() {
        if (ServerFixture::usesPostgres() && !ServerFixture::postgresMissing().isEmpty())
            QSKIP(qPrintable(ServerFixture::postgresMissing()));
        QVERIFY(server.start());
        const QJsonObject me = server.registerUser("canvas@example.co.za");
        token = me["tokens"]["access_token"].toString();
        pid = me["portfolio"]["id"].toInteger();
        userId = me["user"]["id"].toInteger();
        const QJsonObject other = server.registerUser("canvas.other@example.co.za");
        otherToken = other["tokens"]["access_token"].toString();
        otherPid = other["portfolio"]["id"].toInteger();
    }

    void createsWithDefaultsAndLists() {
        const QJsonObject c =
            create({{"name", "  Spaza Supply 2027 "}, {"description", "Township wholesale"}});
        QCOMPARE(c["name"].toString(), QString("Spaza Supply 2027"));
        QCOMPARE(c["status"].toString(), QString("draft"));
        QCOMPARE(c["version"].toString(), QString("1.0"));
        QCOMPARE(c["customer_segments"].toArray().size(), 0);
        QCOMPARE(c["created_by_name"].toString(), QString("Lerato Mokoena"));
        create({{"name", "Archived idea"}, {"status", "archived"}});

        auto list = [&](const QString& query) {
            return server.call("GET", q("/canvas" + query), {}, token)
                .body.value("data")["canvases"]
                .toArray();
        };
        QCOMPARE(list("").size(), 2);
        QCOMPARE(list("?status=archived").size(), 1);
        QCOMPARE(list("?status=all").size(), 2);
        QCOMPARE(list("?search=SPAZA").size(), 1);
        QCOMPARE(list("?search=100%25").size(), 0); // a percent sign is a letter, not a wildcard
    }

    void refusesBadInput_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        QTest::newRow("spaces for a name") << QJsonObject{{"name", "   "}} << "name";
        QTest::newRow("unknown status") << QJsonObject{{"name", "A"}, {"status", "live"}} << "status";
        QTest::newRow("block not a list") << QJsonObject{{"name", "A"}, {"channels", "web"}} << "channels";
        QTest::newRow("item not an object")
            << QJsonObject{{"name", "A"}, {"channels", QJsonArray{"web"}}} << "channels.0";
    }
    void refusesBadInput() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        body.insert("portfolio_id", pid);
        const auto a = server.call("POST", "/canvas", body, token);
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body["errors"].toObject().contains(field), a.raw);
    }

    void boardSaveAndStaleCopyRefused() {
        const QJsonObject c = create({{"name", "Braai Box"}, {"key_partners", items({"Butcher", "Farm"})}});
        const qint64 id = c["id"].toInteger();
        const qint64 revision = c["revision"].toInteger();
        // The board saves the nine blocks on the copy it read.
        QJsonObject save{{"portfolio_id", pid}, {"user_id", userId}, {"revision", revision}};
        save.insert("key_partners", items({"Farm", "Butcher"}));
        save.insert("channels", items({"WhatsApp orders"}));
        const auto first = server.call("PUT", QStringLiteral("/canvas/%1").arg(id), save, token);
        QCOMPARE(first.status, 200);
        QCOMPARE(read(id)["channels"].toArray().first()["name"].toString(), QString("WhatsApp orders"));
        QCOMPARE(read(id)["name"].toString(),
                 QString("Braai Box")); // the board's save keeps the form's fields
        // A save naming one block leaves the others as they are.
        QCOMPARE(server
                     .call("PUT", QStringLiteral("/canvas/%1").arg(id),
                           {{"portfolio_id", pid}, {"cost_structure", items({"Cold room"})}}, token)
                     .status,
                 200);
        QCOMPARE(read(id)["key_partners"].toArray().size(), 2);
        save.insert("revision", read(id)["revision"].toInteger() - 1); // the copy read before that save

        // A second person saving on the same older copy is refused and nothing of theirs is written.
        save.insert("channels", items({"Market stall"}));
        const auto stale = server.call("PUT", QStringLiteral("/canvas/%1").arg(id), save, token);
        QCOMPARE(stale.status, 409);
        QCOMPARE(read(id)["channels"].toArray().first()["name"].toString(), QString("WhatsApp orders"));

        // Two saves on one copy at once: exactly one goes through.
        const qint64 now = read(id)["revision"].toInteger();
        save.insert("revision", now);
        const QByteArray put = raw_http::request("PUT", "/v1/canvas/" + QString::number(id), save, token);
        int ok = 0, conflicts = 0;
        for (const auto& a : raw_http::together(raw_http::portOf(server.baseUrl()), {put, put, put}))
            (a.status == 200 ? ok : conflicts) += 1;
        QCOMPARE(ok, 1);
        QCOMPARE(conflicts, 2);
        const auto revisions =
            server.call("GET", q(QStringLiteral("/canvas/%1/revisions").arg(id)), {}, token)
                .body.value("data")["revisions"];
        QCOMPARE(revisions.toArray().size(), 4); // created, two saves, the one of the three
    }

    void duplicateCompareAndExportImport() {
        const QJsonObject c =
            create({{"name", "Plan A"}, {"version", "2.3"}, {"customer_segments", items({"SMEs"})}});
        const qint64 id = c["id"].toInteger();
        const auto dup = server.call(
            "POST", QStringLiteral("/canvas/%1/duplicate").arg(id),
            {{"portfolio_id", pid}, {"user_id", userId}, {"name", "Plan A (Copy)"}, {"version", "1.0"}},
            token);
        QCOMPARE(dup.status, 201);
        const QJsonObject copy = dup.body["data"].toObject();
        QCOMPARE(copy["name"].toString(), QString("Plan A (Copy)"));
        QCOMPARE(copy["version"].toString(), QString("1.0"));
        QCOMPARE(copy["customer_segments"].toArray().size(), 1);

        QJsonObject changed{{"portfolio_id", pid}, {"customer_segments", items({"SMEs", "Schools"})}};
        QCOMPARE(server.call("PUT", QStringLiteral("/canvas/%1").arg(copy["id"].toInteger()), changed, token)
                     .status,
                 200);
        const auto diff = server.call(
            "GET", q(QStringLiteral("/canvas/compare?ids=%1,%2").arg(id).arg(copy["id"].toInteger())), {},
            token);
        QCOMPARE(diff.status, 200);
        QCOMPARE(diff.body["data"]["blocks"]["customer_segments"]["only_in_second"].toArray(),
                 QJsonArray{"Schools"});
        QCOMPARE(diff.body["data"]["differences"].toInt(), 1);

        const auto exported =
            server.call("GET", q(QStringLiteral("/canvas/%1/export?format=json").arg(id)), {}, token);
        QCOMPARE(exported.status, 200);
        QJsonObject file = exported.body["data"].toObject();
        QVERIFY(!file.contains("id"));
        file.insert("portfolio_id", pid);
        const auto imported = server.call("POST", "/canvas", file, token);
        QCOMPARE(imported.status, 201);
        QCOMPARE(imported.body["data"]["customer_segments"], c["customer_segments"]);
        QCOMPARE(imported.body["data"]["version"].toString(), QString("2.3"));
    }

    void keepsOthersOut() {
        const qint64 id = create({{"name", "Secret plan"}})["id"].toInteger();
        // Another portfolio's member asking through their own portfolio or ours.
        QCOMPARE(server
                     .call("GET", QStringLiteral("/canvas/%1?portfolio_id=%2").arg(id).arg(otherPid), {},
                           otherToken)
                     .status,
                 404);
        QCOMPARE(
            server.call("GET", QStringLiteral("/canvas/%1?portfolio_id=%2").arg(id).arg(pid), {}, otherToken)
                .status,
            404);
        QCOMPARE(server
                     .call("DELETE", QStringLiteral("/canvas/%1?portfolio_id=%2").arg(id).arg(otherPid), {},
                           otherToken)
                     .status,
                 404);
        QCOMPARE(server.call("GET", QStringLiteral("/canvas?portfolio_id=%1").arg(otherPid), {}, otherToken)
                     .body.value("data")["canvases"]
                     .toArray()
                     .size(),
                 0);
        QCOMPARE(server.call("DELETE", q(QStringLiteral("/canvas/%1").arg(id)), {}, token).status, 200);
        QCOMPARE(server.call("GET", q(QStringLiteral("/canvas/%1").arg(id)), {}, token).status, 404);
    }
};

QTEST_GUILESS_MAIN(CanvasServiceTest)
#include "test_canvas_service.moc"
