// Portfolios, logos, members and invitations over real HTTP.
#include "RawHttp.h"
#include "ServerFixture.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

namespace {
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'p');

QString tokenOf(const QJsonObject& payload) {
    return payload.value("tokens").toObject().value("access_token").toString();
}
qint64 pidOf(const QJsonObject& payload) {
    return payload.value("portfolio").toObject().value("id").toInteger();
}
} // namespace

class PortfoliosTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject owner, viewer, stranger;
    qint64 pid = 0;

    ServerFixture::Answer upload(const QString& path, const QString& field, const QByteArray& bytes,
                                 const QString& filename, const QString& token,
                                 const QList<QPair<QString, QString>>& fields = {}) {
        QNetworkAccessManager network;
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& [name, value] : fields) {
            QHttpPart p;
            p.setHeader(QNetworkRequest::ContentDispositionHeader,
                        QStringLiteral("form-data; name=\"%1\"").arg(name));
            p.setBody(value.toUtf8());
            multipart->append(p);
        }
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(field, filename));
        file.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
        file.setBody(bytes);
        multipart->append(file);
        QNetworkRequest req(QUrl(server.baseUrl() + path));
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply* reply = network.post(req, multipart);
        multipart->setParent(reply);
        QSignalSpy done(reply, &QNetworkReply::finished);
        done.wait(20000);
        ServerFixture::Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.raw = reply->readAll();
        a.body = QJsonDocument::fromJson(a.raw).object();
        return a;
    }

    QString invitationToken(const QString& email) {
        const auto list =
            server.call("GET", QStringLiteral("/portfolios/%1/invitations").arg(pid), {}, tokenOf(owner));
        for (const QJsonValue& v : list.body.value("data").toArray())
            if (v.toObject().value("email").toString() == email)
                return v.toObject().value("token").toString();
        return {};
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        owner = server.registerUser("owner@example.co.za");
        stranger = server.registerUser("stranger@example.co.za");
        pid = pidOf(owner);
        // a viewer joins through an invitation, making a new account
        const auto invited =
            server.call("POST", QStringLiteral("/portfolios/%1/invite").arg(pid),
                        {{"email", "viewer@example.co.za"}, {"role", "viewer"}}, tokenOf(owner));
        QCOMPARE(invited.status, 201);
        const QString token = invitationToken("viewer@example.co.za");
        QVERIFY(!token.isEmpty());
        QVERIFY(server.outbox().last().toObject().value("body").toString().contains("/accept-invite?token="));
        const auto accepted = server.call(
            "POST", "/portfolios/invitations/accept",
            {{"token", token}, {"first_name", "Vusi"}, {"last_name", "Viewer"}, {"password", "Str0ng!pass"}});
        QCOMPARE(accepted.status, 200);
        QCOMPARE(accepted.body.value("data").toObject().value("portfolio_id").toInteger(), pid);
        viewer =
            server
                .call("POST", "/auth/login", {{"email", "viewer@example.co.za"}, {"password", "Str0ng!pass"}})
                .body.value("data")
                .toObject();
        QVERIFY(!tokenOf(viewer).isEmpty());
        QCOMPARE(
            server
                .call(
                    "POST", "/portfolios/invitations/accept",
                    {{"token", token}, {"first_name", "X"}, {"last_name", "Y"}, {"password", "Str0ng!pass"}})
                .status,
            422); // single use
    }

    void createReadUpdate() {
        const auto created = server.call("POST", "/portfolios",
                                         {{"name", "Karoo Farm Stall"},
                                          {"industry", "Retail"},
                                          {"website_url", "karoofarm.co.za"},
                                          {"registration_date", "2024-03-01"},
                                          {"phone_number", "+27215550100"}},
                                         tokenOf(owner));
        QCOMPARE(created.status, 201);
        const QJsonObject p = created.body.value("data").toObject().value("portfolio").toObject();
        QCOMPARE(p.value("trading_name").toString(), "Karoo Farm Stall");
        QCOMPARE(p.value("website_url").toString(), "https://karoofarm.co.za");
        QCOMPARE(p.value("currency").toString(), "ZAR");
        QCOMPARE(p.value("role").toString(), "owner");
        QCOMPARE(p.value("stats").toObject().value("total_revenue").toString(), "0.00");
        const QString path = QStringLiteral("/portfolios/%1").arg(p.value("id").toInteger());
        // The service gives every new portfolio, this one and the one made at sign-up, its VAT rate.
        for (const QString& portfolio : {path, QStringLiteral("/portfolios/%1").arg(pidOf(owner))}) {
            const QJsonArray rates = server.call("GET", portfolio + "/tax/rates", {}, tokenOf(owner))
                                         .body.value("data")
                                         .toObject()
                                         .value("rates")
                                         .toArray();
            QCOMPARE(rates.size(), 1);
            QCOMPARE(rates.first().toObject().value("code").toString(), "VAT");
            QCOMPARE(rates.first().toObject().value("percentage").toVariant().toString(), "15");
            QVERIFY(rates.first().toObject().value("is_default").toBool());
        }
        QCOMPARE(server.call("PATCH", path, {{"vat_number", "4123 456 789"}}, tokenOf(owner))
                     .body.value("data")
                     .toObject()
                     .value("portfolio")
                     .toObject()
                     .value("vat_number")
                     .toString(),
                 "4123456789");
        for (const char* wrong : {"5123456789", "412345678", "4123456789X"}) {
            const auto refused = server.call("PATCH", path, {{"vat_number", wrong}}, tokenOf(owner));
            QCOMPARE(refused.status, 422);
            QVERIFY(refused.body.value("errors").toObject().contains("vat_number"));
        }

        const auto updated = server.call(
            "PATCH", path, {{"city_ignored", "x"}, {"address_city", "Prince Albert"}}, tokenOf(owner));
        QCOMPARE(updated.status, 200);
        const QJsonObject after = updated.body.value("data").toObject().value("portfolio").toObject();
        QCOMPARE(after.value("address_city").toString(), "Prince Albert");
        QCOMPARE(after.value("industry").toString(), "Retail"); // only the fields sent change

        const auto bad =
            server.call("PATCH", path, {{"website_url", "not a site"}, {"currency", "BTC"}}, tokenOf(owner));
        QCOMPARE(bad.status, 422);
        QVERIFY(bad.body.value("errors").toObject().contains("website_url"));
        QVERIFY(bad.body.value("errors").toObject().contains("currency"));
        QCOMPARE(
            server.call("GET", "/portfolios", {}, tokenOf(owner)).body.value("portfolios").toArray().size(),
            2);
    }

    void viewerMayReadButNotChange() {
        const QString path = QStringLiteral("/portfolios/%1").arg(pid);
        QCOMPARE(server.call("GET", path, {}, tokenOf(viewer)).status, 200);
        const auto refused = server.call("PATCH", path, {{"name", "Mine now"}}, tokenOf(viewer));
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.body.value("errors")
                     .toObject()
                     .value("required_permissions")
                     .toArray()
                     .first()
                     .toString(),
                 "portfoliocontroller.update");
        QCOMPARE(server.call("DELETE", path, {}, tokenOf(viewer)).status, 403);
        QCOMPARE(upload(path + "/logo", "logo", kPng, "l.png", tokenOf(viewer)).status, 403);
    }

    void strangerGetsNotFoundEverywhere_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        for (const auto& [m, p] : QList<QPair<QString, QString>>{{"GET", ""},
                                                                 {"PATCH", ""},
                                                                 {"DELETE", ""},
                                                                 {"DELETE", "/logo"},
                                                                 {"GET", "/users"},
                                                                 {"POST", "/users"},
                                                                 {"PATCH", "/users/1"},
                                                                 {"DELETE", "/users/1"},
                                                                 {"POST", "/invite"},
                                                                 {"GET", "/invitations"},
                                                                 {"GET", "/roles"},
                                                                 {"POST", "/roles"},
                                                                 {"GET", "/tax/rates"},
                                                                 {"POST", "/tax/rates"},
                                                                 {"GET", "/permissions/definitions"}})
            QTest::newRow(qPrintable(m + ' ' + (p.isEmpty() ? "/" : p))) << m << p;
    }
    void strangerGetsNotFoundEverywhere() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        const auto a = server.call(method, QStringLiteral("/portfolios/%1%2").arg(pid).arg(path),
                                   {{"name", "x"}}, tokenOf(stranger));
        QCOMPARE(a.status, 404);
        QVERIFY(!a.raw.contains("owner@example.co.za"));
    }

    void logoUploadChecksTheBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::newRow("png") << kPng << "logo.png" << 200;
        QTest::newRow("jpeg named .txt")
            << QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(40, 'j') << "logo.txt" << 200;
        QTest::newRow("text named .png") << QByteArray("<script>alert(1)</script>") << "logo.png" << 422;
        QTest::newRow("exactly 5 MB")
            << kPng + QByteArray(5 * 1024 * 1024 - kPng.size(), 'x') << "big.png" << 200;
        QTest::newRow("one byte more")
            << kPng + QByteArray(5 * 1024 * 1024 - kPng.size() + 1, 'x') << "big.png" << 422;
    }
    void logoUploadChecksTheBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(int, status);
        const auto a = upload(QStringLiteral("/portfolios/%1/logo/avatar").arg(pid), "avatar", bytes, name,
                              tokenOf(owner));
        QCOMPARE(a.status, status);
        if (status != 200) return;
        const QString stored = a.body.value("data").toObject().value("logo_url").toString();
        QVERIFY(stored.startsWith("/logos/"));
        const auto served = server.callRaw("GET", server.baseUrl() + "/public" + stored, {}, "");
        QCOMPARE(served.status, 200);
        QCOMPARE(served.raw, bytes);
    }

    void publicFilesStayInTheirFolder() {
        for (const char* path :
             {"/public/logos/..%2F..%2Fnorvy.db", "/public/secrets/x.png", "/public/logos/nothing.png"})
            QCOMPARE(server.callRaw("GET", server.baseUrl() + path, {}, "").status, 404);
        // Only the exact stored name: a NUL or more after it is another name.
        const QString stored =
            upload(QStringLiteral("/portfolios/%1/logo").arg(pid), "logo", kPng, "l.png", tokenOf(owner))
                .body.value("data")["logo_url"]
                .toString();
        QCOMPARE(server.callRaw("GET", server.baseUrl() + "/public" + stored, {}, "").status, 200);
        for (const QString& tail : {"%00.txt", "%00", "%2500", ".txt"})
            QVERIFY2(server.callRaw("GET", server.baseUrl() + "/public" + stored + tail, {}, "").status ==
                         404,
                     qPrintable(tail));
    }

    // Twenty uploads at once: the portfolio names one picture and no other is left stored.
    void logoUploadsAtOnceLeaveNoStrayPicture() {
        QByteArray body;
        body += "--norvyboundary\r\nContent-Disposition: form-data; name=\"logo\"; filename=\"l.png\"\r\n"
                "Content-Type: image/png\r\n\r\n" +
                kPng + "\r\n--norvyboundary--\r\n";
        const QByteArray request =
            "POST /v1/portfolios/" + QByteArray::number(pid) +
            "/logo HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: Bearer " +
            tokenOf(owner).toUtf8() +
            "\r\nContent-Type: multipart/form-data; boundary=norvyboundary\r\nContent-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n" + body;
        QStringList names;
        for (const auto& a :
             raw_http::together(raw_http::portOf(server.baseUrl()), QList<QByteArray>(20, request))) {
            if (a.status == 503) continue; // lost every turn to the others: "busy, try again", nothing stored
            QCOMPARE(a.status, 200);
            names << a.body.value("data")["logo_url"].toString();
        }
        QVERIFY(!names.isEmpty());
        const QString kept = server.call("GET", QStringLiteral("/portfolios/%1").arg(pid), {}, tokenOf(owner))
                                 .body.value("data")["portfolio"]["logo_url"]
                                 .toString();
        QVERIFY(names.contains(kept));
        for (const QString& name : names)
            QCOMPARE(server.callRaw("GET", server.baseUrl() + "/public" + name, {}, "").status,
                     name == kept ? 200 : 404);
    }

    void createWithALogoInOneForm() {
        const auto a = upload(
            "/portfolios", "logo", kPng, "logo.png", tokenOf(owner),
            {{"name", "Logo Co"}, {"trading_name", "Logo Co"}, {"industry", "Other"}, {"description", ""}});
        QCOMPARE(a.status, 201);
        QVERIFY(a.body.value("data")
                    .toObject()
                    .value("portfolio")
                    .toObject()
                    .value("logo_url")
                    .toString()
                    .startsWith("/logos/"));
    }

    void theOwnerStays() {
        const qint64 ownerId = owner.value("user").toObject().value("id").toInteger();
        const QString base = QStringLiteral("/portfolios/%1/users/%2").arg(pid).arg(ownerId);
        QCOMPARE(server.call("PATCH", base, {{"role", "viewer"}}, tokenOf(owner)).status, 422);
        QCOMPARE(server.call("DELETE", base, {}, tokenOf(owner)).status, 422);
        const auto list =
            server.call("GET", QStringLiteral("/portfolios/%1/users").arg(pid), {}, tokenOf(owner));
        QCOMPARE(list.body.value("data").toObject().value("users").toArray().size(), 2);
    }

    void invitationsRevokeAndResend() {
        server.call("POST", QStringLiteral("/portfolios/%1/invite").arg(pid),
                    {{"email", "later@example.co.za"}, {"role", "editor"}}, tokenOf(owner));
        const QString token = invitationToken("later@example.co.za");
        QCOMPARE(server.call("POST", "/portfolios/invitations/revoke", {{"token", token}}, tokenOf(stranger))
                     .status,
                 404);
        QCOMPARE(
            server.call("POST", "/portfolios/invitations/revoke", {{"token", token}}, tokenOf(owner)).status,
            200);
        QCOMPARE(
            server
                .call(
                    "POST", "/portfolios/invitations/accept",
                    {{"token", token}, {"first_name", "L"}, {"last_name", "A"}, {"password", "Str0ng!pass"}})
                .status,
            422);
        QCOMPARE(
            server.call("POST", "/portfolios/invitations/resend", {{"token", token}}, tokenOf(owner)).status,
            422); // stays revoked
    }

    void deletingTakesEverythingAlong() {
        const auto created = server.call("POST", "/portfolios", {{"name", "Short Lived"}}, tokenOf(owner));
        const qint64 id =
            created.body.value("data").toObject().value("portfolio").toObject().value("id").toInteger();
        const QString path = QStringLiteral("/portfolios/%1").arg(id);
        server.call("POST", path + "/tax/rates", {{"name", "VAT"}, {"percentage", 15}}, tokenOf(owner));
        server.call("POST", path + "/roles", {{"name", "Administrator"}}, tokenOf(owner));
        QCOMPARE(server.call("DELETE", path, {}, tokenOf(owner)).status, 200);
        QCOMPARE(server.call("GET", path, {}, tokenOf(owner)).status, 404);
        QCOMPARE(server.call("GET", path + "/tax/rates", {}, tokenOf(owner)).status, 404);
    }
};

QTEST_GUILESS_MAIN(PortfoliosTest)
#include "test_portfolios.moc"
