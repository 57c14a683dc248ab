// The failure conventions that screens rely on, against a scripted server.
#include "ScriptedServer.h"
#include "ServerFixture.h"
#include "core/Config.h"
#include "core/LocalStore.h"
#include "service/Envelope.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QtTest>

using Answer = ScriptedServer::Reply;
using Script = QList<QPair<QString, QList<Answer>>>;
Q_DECLARE_METATYPE(Script)

namespace {
const QByteArray kOk = R"({"success":true,"data":{"n":1}})";
const QByteArray kRenewed =
    R"({"success":true,"message":"Token refreshed","tokens":{"access_token":"new","refresh_token":"r2","token_type":"Bearer","expires_in":7200}})";
} // namespace

class ServiceClientTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    struct Harness {
        ScriptedServer server;
        LocalStore store;
        ServiceClient client;
        int authFailures = 0;
        QList<QJsonObject> denied;
        explicit Harness(const QString& settings) : store(memoryVault(), settings), client(store) {
            config::setApiBaseUrl(server.baseUrl());
            client.setAuthFailureHandler([this] { ++authFailures; });
            client.setPermissionDeniedHandler([this](const QJsonObject& o) { denied.append(o); });
        }
        ServiceResult run(const QString& path, const RequestOptions& options = {}) {
            std::optional<ServiceResult> result;
            client.request(path, options, nullptr, [&](const ServiceResult& r) { result = r; });
            QElapsedTimer waited;
            waited.start();
            while (!result && waited.elapsed() < 5000)
                QTest::qWait(5);
            return result.value_or(ServiceResult{false, 0, {}, {}, "timed out"});
        }
    };

    QString freshSettings() {
        static int n = 0;
        return dir.filePath(QStringLiteral("settings-%1.ini").arg(++n));
    }

private slots:
    void conventions_data() {
        QTest::addColumn<QString>("stored"); // the "tokens" value, or empty
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("firstAuthorization");
        QTest::addColumn<int>("authFailures");
        QTest::addColumn<int>("permissionNotices");

        const QString plain =
            R"({"access_token":"old","refresh_token":"r1","token_type":"Bearer","expires_in":60})";
        QTest::newRow("wrapped set, scheme with a colon")
            << R"({"tokens":{"access_token":"abc","token_type":" Bearer: "}})" << Script{{"/x", {{200, kOk}}}}
            << "GET"
            << "/x" << true << ""
            << "Bearer abc" << 0 << 0;
        QTest::newRow("set under message") << R"({"message":{"access_token":"m1","token_type":"Token"}})"
                                           << Script{{"/x", {{200, kOk}}}} << "GET"
                                           << "/x" << true << ""
                                           << "Token m1" << 0 << 0;
        QTest::newRow("nothing stored, 401 signs out at once")
            << "" << Script{{"/x", {{401, ""}}}} << "GET"
            << "/x" << false << "Authentication failed. Please log in again. (401)"
            << "" << 1 << 0;
        QTest::newRow("401, renewal, one repeat")
            << plain << Script{{"/x", {{401, ""}, {200, kOk}}}, {"/auth/refresh", {{200, kRenewed}}}} << "GET"
            << "/x" << true << ""
            << "Bearer old" << 0 << 0;
        QTest::newRow("repeated 401")
            << plain << Script{{"/x", {{401, ""}, {401, ""}}}, {"/auth/refresh", {{200, kRenewed}}}} << "GET"
            << "/x" << false << "Authentication failed. Please log in again. (401)"
            << "Bearer old" << 1 << 0;
        QTest::newRow("renewal refused")
            << plain
            << Script{{"/x", {{401, ""}}}, {"/auth/refresh", {{200, R"({"success":false,"message":"no"})"}}}}
            << "GET"
            << "/x" << false << "Authentication failed. Please log in again. (401)"
            << "Bearer old" << 1 << 0;
        const QByteArray invalid =
            R"({"success":false,"message":"Validation failed","errors":{"name":["required"]}})";
        QTest::newRow("422 with a JSON body")
            << plain << Script{{"/x", {{422, invalid}}}} << "POST"
            << "/x" << false << QString::fromUtf8(invalid) << "Bearer old" << 0 << 0;
        QTest::newRow("500 with an empty body") << plain << Script{{"/x", {{500, ""}}}} << "GET"
                                                << "/x" << false << "HTTP error! status: 500"
                                                << "Bearer old" << 0 << 0;
        QTest::newRow("200, success false, insufficient permissions")
            << plain << Script{{"/x", {{200, R"({"success":false,"message":"Insufficient permissions"})"}}}}
            << "GET"
            << "/x" << true << ""
            << "Bearer old" << 0 << 1;
        QTest::newRow("403")
            << plain
            << Script{{"/x",
                       {{403,
                         R"({"success":false,"message":"Nope","errors":{"required_permissions":["a.b"]}})"}}}}
            << "DELETE"
            << "/x" << false
            << R"({"success":false,"message":"Nope","errors":{"required_permissions":["a.b"]}})"
            << "Bearer old" << 0 << 1;
        const QByteArray notFound = R"({"success":false,"message":"Setting not found"})";
        QTest::newRow("settings 404 on GET reads as empty")
            << plain << Script{{"/portfolios/4/settings/invoice", {{404, notFound}}}} << "GET"
            << "/portfolios/4/settings/invoice" << true << ""
            << "Bearer old" << 0 << 0;
        QTest::newRow("settings 404 on PUT fails")
            << plain << Script{{"/portfolios/4/settings/invoice", {{404, notFound}}}} << "PUT"
            << "/portfolios/4/settings/invoice" << false << QString::fromUtf8(notFound) << "Bearer old" << 0
            << 0;
        QTest::newRow("reply that is not JSON")
            << plain << Script{{"/x", {{200, "<html>proxy</html>"}}}} << "GET"
            << "/x" << false << "Unexpected reply from the service: not JSON"
            << "Bearer old" << 0 << 0;
    }

    void conventions() {
        QFETCH(QString, stored);
        QFETCH(Script, script);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QFETCH(QString, firstAuthorization);
        QFETCH(int, authFailures);
        QFETCH(int, permissionNotices);

        Harness h(freshSettings());
        if (!stored.isEmpty()) h.store.setValue("tokens", stored);
        h.store.setValue("user", R"({"id":1})");
        for (const auto& [p, replies] : script)
            h.server.script(p, replies);
        const ServiceResult r =
            h.run(path, method == "GET" ? RequestOptions{} : ServiceClient::json(method, {{"a", 1}}));

        QCOMPARE(r.ok, ok);
        if (!ok) QCOMPARE(r.error, error);
        QCOMPARE(QString::fromUtf8(h.server.seenAt(path).value(0).headers.value("authorization")),
                 firstAuthorization);
        QCOMPARE(h.authFailures, authFailures);
        QCOMPARE(h.denied.size(), permissionNotices);
        if (authFailures) {
            QVERIFY(!h.store.contains("tokens"));
            QVERIFY(!h.store.contains("user"));
        }
        if (!ok) {
            const QJsonObject record = h.store.json("lastApiNetworkError").toObject();
            QCOMPARE(record.value("endpoint").toString(), path);
            QCOMPARE(record.value("error").toString(), "Error: " + error);
            QVERIFY(!QJsonDocument(record).toJson().contains("old")); // never a credential
        }
    }

    // A refusal reaches the screen with its status and parsed body, read once:
    // the banner text, the field errors, the permissions it names, its code.
    void refusalKeepsStatusAndBody_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("fieldErrors"); // compact JSON
        QTest::addColumn<QStringList>("required");
        QTest::addColumn<QString>("code");
        QTest::newRow("422 naming fields")
            << 422
            << QByteArray(
                   R"({"success":false,"message":"Validation failed","errors":{"email":["Please enter a valid email address"],"name":"Required"}})")
            << "Validation failed"
            << R"({"email":["Please enter a valid email address"],"name":"Required"})" << QStringList{} << "";
        QTest::newRow("403 with permissions as text")
            << 403
            << QByteArray(
                   R"({"success":false,"message":"Insufficient permissions","errors":{"required_permissions":"invoices.create, invoices.update","error_code":"permission_denied"}})")
            << "Insufficient permissions"
            << "{}" << QStringList{"invoices.create", "invoices.update"} << "permission_denied";
        QTest::newRow("500 with a JSON body")
            << 500 << QByteArray(R"({"success":false,"message":"Database unavailable"})")
            << "Database unavailable"
            << "{}" << QStringList{} << "";
        QTest::newRow("500 with an empty body") << 500 << QByteArray() << "HTTP error! status: 500"
                                                << "{}" << QStringList{} << "";
        QTest::newRow("409 with a text body") << 409 << QByteArray("Number taken") << "Number taken"
                                              << "{}" << QStringList{} << "";
    }
    void refusalKeepsStatusAndBody() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QFETCH(QString, fieldErrors);
        QFETCH(QStringList, required);
        QFETCH(QString, code);
        Harness h(freshSettings());
        h.store.setValue("tokens", R"({"access_token":"a","refresh_token":"r"})");
        h.server.script("/x", {{status, body}});
        const ServiceResult result = h.run("/x", ServiceClient::json("POST", {{"a", 1}}));
        QVERIFY(!result.ok);
        QCOMPARE(result.status, status);
        QCOMPARE(result.body.toObject(), QJsonDocument::fromJson(body).object());

        const ::Reply r = ::Reply::read(result, "Fallback");
        QVERIFY(!r);
        QVERIFY(r.failedCall());
        QCOMPARE(r.status, status);
        QCOMPARE(r.error, shown);
        QCOMPARE(QString::fromUtf8(QJsonDocument(r.fieldErrors).toJson(QJsonDocument::Compact)), fieldErrors);
        QCOMPARE(r.requiredPermissions, required);
        QCOMPARE(r.errorCode, code);
    }

    void answeredRefusalAndLostCall() {
        Harness h(freshSettings());
        h.server.script("/x",
                        {{200, R"({"success":false,"message":"Name taken","errors":{"name":["Taken"]}})"}});
        const ::Reply refused = ::Reply::read(h.run("/x"), "Fallback");
        QVERIFY(!refused && !refused.failedCall()); // answered, but refused
        QCOMPARE(refused.error, "Name taken");
        QCOMPARE(refused.fieldErrors.value("name").toArray().first().toString(), "Taken");
        h.server.script("/y", {{200, R"({"success":false})"}});
        QCOMPARE(::Reply::read(h.run("/y"), "Fallback").error, "Fallback");

        const quint16 port = h.server.serverPort();
        h.server.close(); // nothing listens any more
        config::setApiBaseUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(port));
        const ::Reply lost = ::Reply::read(h.run("/x"), "Fallback");
        QVERIFY(lost.failedCall());
        QCOMPARE(lost.status, 0);
        QVERIFY(lost.raw.isEmpty());
        QVERIFY(!lost.error.isEmpty());
    }

    void renewalStoresTheNewSet() {
        Harness h(freshSettings());
        h.store.setValue("tokens", R"({"access_token":"old","refresh_token":"r1"})");
        h.server.script("/x", {{401, ""}, {200, kOk}});
        h.server.script("/auth/refresh", {{200, kRenewed}});
        QVERIFY(h.run("/x").ok);
        QCOMPARE(h.server.seenAt("/x").value(1).headers.value("authorization"), QByteArray("Bearer new"));
        QCOMPARE(h.store.json("tokens").toObject().value("access_token").toString(), "new");
        QCOMPARE(h.store.value("expires_in"), "7200");
        QCOMPARE(h.store.value("refresh_token"), "r2");
        const auto refresh = h.server.seenAt("/auth/refresh").value(0);
        QVERIFY(!refresh.headers.contains("authorization"));
        QCOMPARE(QJsonDocument::fromJson(refresh.body).object(), QJsonObject({{"refresh_token", "r1"}}));
        const QJsonObject record = h.store.json("lastApiError").toObject();
        QCOMPARE(record.value("status").toInt(), 401);
        QVERIFY(!record.value("options").toObject().value("headers").toObject().contains("Authorization"));
    }

    void twoCallsMeetingA401BothEndWell() {
        Harness h(freshSettings());
        h.store.setValue("tokens", R"({"access_token":"old","refresh_token":"r1"})");
        h.server.script("/a", {{401, ""}, {200, kOk}});
        h.server.script("/b", {{401, ""}, {200, kOk}});
        h.server.script("/auth/refresh", {{200, kRenewed, 150}, {200, R"({"success":false})"}});
        int done = 0, good = 0;
        for (const char* path : {"/a", "/b"})
            h.client.request(path, {}, nullptr, [&](const ServiceResult& r) {
                ++done;
                good += r.ok;
            });
        QTRY_COMPARE_WITH_TIMEOUT(done, 2, 5000);
        QCOMPARE(good, 2);
        QCOMPARE(h.authFailures, 0);
        QCOMPARE(h.server.seenAt("/auth/refresh").size(), 1); // one renewal serves both
    }

    void multipartCarriesNoJsonType() {
        Harness h(freshSettings());
        h.server.script("/upload", {{200, kOk}});
        RequestOptions o;
        o.method = "POST";
        o.form = QList<FormField>{{"name", "logo", {}, {}},
                                  {"logo", QByteArray("\x89PNG", 4), "logo.png", "image/png"}};
        QVERIFY(h.run("/upload", o).ok);
        const QByteArray type = h.server.seenAt("/upload").value(0).headers.value("content-type");
        QVERIFY2(type.startsWith("multipart/form-data"), type.constData());
    }

    void answersForAClosedScreenAreDropped() {
        Harness h(freshSettings());
        h.server.script("/slow", {{200, kOk, 100}});
        bool called = false;
        auto* screen = new QObject;
        h.client.request("/slow", {}, screen, [&](const ServiceResult&) { called = true; });
        delete screen;
        QTest::qWait(300);
        QVERIFY(!called);
    }

    void errorText_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<QString>("displayed");
        QTest::newRow("JSON with message") << R"( {"success":false,"message":"Client not found"})"
                                           << "Client not found"
                                           << "Client not found";
        QTest::newRow("JSON without message") << R"({"success":false})"
                                              << R"({"success":false})"
                                              << "An error occurred";
        QTest::newRow("plain text") << "HTTP error! status: 500"
                                    << "HTTP error! status: 500"
                                    << "HTTP error! status: 500";
        QTest::newRow("empty") << ""
                               << "An error occurred"
                               << "";
    }
    void errorText() {
        QFETCH(QString, failure);
        QFETCH(QString, normalised);
        QFETCH(QString, displayed);
        QCOMPARE(envelope::normaliseError(failure), normalised);
        QCOMPARE(envelope::displayError(failure), displayed);
    }

    void replyReaders() {
        QString reported;
        auto report = [&](const QString& t) { reported = t; };
        QVERIFY(envelope::replyFailed({{"data", QJsonObject{{"success", false}}}}, report, "Fallback"));
        QCOMPARE(reported, "Fallback");
        QVERIFY(envelope::replyFailed({{"data", QJsonObject{{"success", false}, {"message", "No"}}}}, report,
                                      "Fallback"));
        QCOMPARE(reported, "No");
        QVERIFY(!envelope::replyFailed({{"success", false}, {"data", QJsonObject{{"id", 1}}}}, report,
                                       "Fallback"));
        QCOMPARE(envelope::payloadField(
                     {{"message", QJsonObject{{"id", 2}}}, {"data", QJsonObject{{"id", 3}}}}, "id")
                     .toInt(),
                 2);
        QCOMPARE(envelope::payloadField({{"message", "ok"}, {"data", QJsonObject{{"id", 3}}}}, "id").toInt(),
                 3);
        QVERIFY(envelope::payloadField({{"message", "ok"}}, "id").isUndefined());
    }

    void signedInSessionLeavesNoTokenInFiles() {
        ServerFixture server;
        QVERIFY(server.start());
        config::setApiBaseUrl(server.baseUrl());
        const QJsonObject payload = server.registerUser("files@example.co.za");
        QTemporaryDir home;
        {
            LocalStore store(memoryVault(), home.filePath("config/norvy.ini"));
            WindowStore window;
            ServiceClient client(store);
            AuthSession session(client, store, window);
            session.login(payload.value("user").toObject(), payload.value("portfolio").toObject(),
                          payload.value("available_portfolios").toArray(),
                          payload.value("tokens").toObject());
            QTRY_VERIFY(session.user().contains("avatar_url")); // the profile refresh went through
            QVERIFY(session.isAuthenticated());
        }
        const QJsonObject tokens = payload.value("tokens").toObject();
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            ++files;
            QVERIFY(bytes.contains("files@example.co.za")); // the session itself was kept
            for (const char* key : {"access_token", "refresh_token"})
                QVERIFY2(!bytes.contains(tokens.value(key).toString().toUtf8()), key);
        }
        QVERIFY(files > 0);
    }
};

QTEST_GUILESS_MAIN(ServiceClientTest)
#include "test_service_client.moc"
