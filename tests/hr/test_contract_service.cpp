// Contracts and employer signatures over real HTTP: signature images checked by their content, a
// sent contract fixed (a change is a new version and voids the old link), a signed one neither
// changed nor deleted, the kinds the ECT Act keeps on paper refused, and nothing of one portfolio
// reachable from another, nor one contract from another's token.
#include "KarooPortfolio.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

static const QString kPng =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDw"
    "AChwGA60e6kgAAAABJRU5ErkJggg==";

class ContractServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QString token, otherToken;
    qint64 pid = 0, otherPid = 0, employee = 0, signature = 0;

    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    QString path(const QString& tail, qint64 portfolio = 0) const {
        return QStringLiteral("/portfolios/%1%2").arg(portfolio ? portfolio : pid).arg(tail);
    }
    QJsonObject contract(const QString& title = "Employment contract") {
        const auto a = server.call("POST", path("/contracts"),
                                   {{"contract_type", "contract"},
                                    {"employee_id", employee},
                                    {"title", title},
                                    {"body_html", "<p>[Employee Name] joins as Store Supervisor.</p>"}},
                                   token);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("contract").toObject();
    }
    QString linkToken() {
        static const QRegularExpression link("/v1/public/contracts/([A-Za-z0-9_%-]+)");
        return QUrl::fromPercentEncoding(
            link.match(server.outbox().last().toObject().value("body").toString()).captured(1).toLatin1());
    }
    ServerFixture::Answer signWith(const QString& t, const QString& name) {
        return server.callRaw("POST", "/public/contracts/" + t,
                              "agree=1&name=" + QUrl::toPercentEncoding(name) + "&signature_data_url=",
                              "application/x-www-form-urlencoded");
    }

private slots:
    void initTestCase() {
        if (!ServerFixture::postgresMissing().isEmpty()) QSKIP(qPrintable(ServerFixture::postgresMissing()));
        QVERIFY(KarooPortfolio::start(server, pdf));
        const KarooPortfolio karoo = KarooPortfolio::open(server, "hr@karoo.co.za");
        token = karoo.token;
        pid = karoo.pid;
        employee = karoo.employee;
        const QJsonObject other = server.registerUser("other@elsewhere.co.za");
        otherToken = other.value("tokens").toObject().value("access_token").toString();
        otherPid = other.value("portfolio").toObject().value("id").toInteger();
        const auto s = server.call("POST", path("/contracts/employer-signatures"),
                                   {{"name", "Johan Botha"},
                                    {"position", "Managing Director"},
                                    {"is_default", true},
                                    {"signature_data_url", kPng}},
                                   token);
        QCOMPARE(s.status, 201);
        signature = data(s).value("signature").toObject().value("id").toInteger();
        QVERIFY(employee && signature);
    }

    void signatureImageCheckedByContent_data() {
        QTest::addColumn<QString>("dataUrl");
        QTest::newRow("text claiming to be a PNG")
            << "data:image/png;base64," + QString::fromLatin1(QByteArray("<svg onload=alert(1)>").toBase64());
        QTest::newRow("not base64") << "data:image/png;base64,***";
        QTest::newRow("no data URL") << "https://example.com/sig.png";
        QTest::newRow("above 2 MB") << "data:image/png;base64," +
                                           QString::fromLatin1(
                                               QByteArray(2 * 1024 * 1024 + 1, 'x').toBase64());
    }
    void signatureImageCheckedByContent() {
        QFETCH(QString, dataUrl);
        const auto a = server.call("POST", path("/contracts/employer-signatures"),
                                   {{"name", "Johan Botha"}, {"signature_data_url", dataUrl}}, token);
        QCOMPARE(a.status, 422);
        QCOMPARE(a.body.value("errors").toObject().keys(), QStringList{"signature_data_url"});
    }

    void signatureImageServedOnlyToMembers() {
        const QString image = QStringLiteral("/contracts/employer-signatures/%1/image").arg(signature);
        const auto mine = server.call("GET", path(image), {}, token);
        QCOMPARE(mine.status, 200);
        QVERIFY(mine.raw.startsWith("\x89PNG"));
        QCOMPARE(server.call("GET", path(image), {}, otherToken).status, 404);
        QCOMPARE(server.call("GET", path(image, otherPid), {}, otherToken).status, 404);
        QCOMPARE(server.call("GET", path(image)).status, 401);
    }

    void kindsKeptOnPaperRefused_data() {
        QTest::addColumn<QString>("kind");
        for (const char* k : {"sale_of_land", "long_lease", "will", "bill_of_exchange", "made_up"})
            QTest::newRow(k) << QString(k);
    }
    void kindsKeptOnPaperRefused() {
        QFETCH(QString, kind);
        const auto a = server.call(
            "POST", path("/contracts"),
            {{"contract_type", kind}, {"employee_id", employee}, {"title", "T"}, {"body_html", "<p>x</p>"}},
            token);
        QCOMPARE(a.status, 422);
        QCOMPARE(a.body.value("errors").toObject().keys(), QStringList{"document_type"});
    }

    void createdFiledWithTheEmployee() {
        const QJsonObject c = contract();
        QCOMPARE(c.value("status").toString(), "draft");
        QCOMPARE(c.value("contract_type").toString(), "employee");
        QVERIFY(c.value("filed_document_id").toInteger() > 0);
        // A draft changes in place.
        const QString one = path(QStringLiteral("/contracts/%1").arg(c.value("id").toInteger()));
        const auto changed = server.call("PATCH", one, {{"title", "Employment contract (2027)"}}, token);
        QCOMPARE(changed.status, 200);
        QCOMPARE(data(changed).value("contract").toObject().value("id").toInteger(),
                 c.value("id").toInteger());
    }

    void signatureMarkerRemoved() {
        const auto a = server.call(
            "POST", path("/contracts"),
            {{"employee_id", employee},
             {"title", "Probation completed"},
             {"body_html",
              "<p>You passed probation.</p><p>  [ SPACE  for Manual   signatures ] </p><p>Signed: "
              "[Space for manual signatures]</p>"}},
            token);
        QCOMPARE(a.status, 201);
        QCOMPARE(data(a).value("contract").toObject().value("body_html").toString(),
                 "<p>You passed probation.</p><p>Signed: </p>");
    }

    void declinedWithAReason() {
        const QJsonObject c = contract("Promotion letter");
        const QString one = path(QStringLiteral("/contracts/%1").arg(c.value("id").toInteger()));
        QCOMPARE(server.call("POST", one + "/send", {}, token).status, 200);
        const QString link = linkToken();
        const auto decline = [&](const QByteArray& form) {
            return server.callRaw("POST", "/public/contracts/" + link + "/decline", form,
                                  "application/x-www-form-urlencoded");
        };
        QCOMPARE(decline("reason=+++").status, 422);
        QCOMPARE(decline("reason=The+salary+is+not+what+we+agreed").status, 200);
        const QJsonObject done = data(server.call("GET", one, {}, token)).value("contract").toObject();
        QCOMPARE(done.value("status").toString(), "declined");
        QCOMPARE(done.value("decline_reason").toString(), "The salary is not what we agreed");
        QCOMPARE(done.value("history").toArray().last().toObject().value("event").toString(), "declined");
        QCOMPARE(signWith(link, "Thandi Nkosi").status, 409);
        QCOMPARE(decline("reason=again").status, 409);
    }

    void sentContractFixedSignedContractKept() {
        const QJsonObject c = contract("Offer of employment");
        const qint64 id = c.value("id").toInteger();
        const QString one = path(QStringLiteral("/contracts/%1").arg(id));
        const auto sent = server.call("POST", one + "/send", {{"employer_signature_id", signature}}, token);
        QCOMPARE(sent.status, 200);
        const QString link = linkToken();
        QCOMPARE(data(sent).value("sign_token").toString(), link);
        QCOMPARE(server.outbox().last().toObject().value("to").toString(), "thandi@karoo.co.za");

        // A change makes version 2; version 1 stays as sent and its link stops working.
        const auto changed = server.call("PATCH", one, {{"body_html", "<p>A better offer.</p>"}}, token);
        QCOMPARE(changed.status, 201);
        const QJsonObject next = data(changed).value("contract").toObject();
        QCOMPARE(next.value("version").toInt(), 2);
        QCOMPARE(next.value("supersedes_id").toInteger(), id);
        const QJsonObject old = data(server.call("GET", one, {}, token)).value("contract").toObject();
        QCOMPARE(old.value("status").toString(), "void");
        QVERIFY(old.value("body_html").toString().contains("joins as Store Supervisor"));
        QCOMPARE(server.call("GET", "/public/contracts/" + link).status, 404);
        QCOMPARE(signWith(link, "Thandi Nkosi").status, 404);

        // Version 2 is sent and signed; then it is neither changed, deleted nor signed again.
        const QString two = path(QStringLiteral("/contracts/%1").arg(next.value("id").toInteger()));
        QCOMPARE(server.call("POST", two + "/send", {}, token).status, 200); // the default signature
        const QString link2 = linkToken();
        QCOMPARE(signWith(link2, "Thandi Nkosi").status, 200);
        const QJsonObject done = data(server.call("GET", two, {}, token)).value("contract").toObject();
        QCOMPARE(done.value("status").toString(), "signed");
        QCOMPARE(done.value("signature_method").toString(), "typed");
        QStringList events;
        for (const QJsonValue& e : done.value("history").toArray())
            events << e.toObject().value("event").toString();
        QCOMPARE(events, (QStringList{"sent", "signed"}));
        QCOMPARE(signWith(link2, "Someone Else").status, 409);
        // The members are told once; another portfolio hears nothing.
        int told = 0;
        for (const QJsonValue& n :
             data(server.call("GET", path("/notifications"), {}, token)).value("notifications").toArray())
            told += n.toObject().value("entity_type") == "contract" &&
                    n.toObject().value("entity_id").toInteger() == next.value("id").toInteger();
        QCOMPARE(told, 1);
        QVERIFY(data(server.call("GET", path("/notifications", otherPid), {}, otherToken))
                    .value("notifications")
                    .toArray()
                    .isEmpty());
        QCOMPARE(server.call("PATCH", two, {{"title", "Changed"}}, token).status, 409);
        QCOMPARE(server.call("DELETE", two, {}, token).status, 409);
        QCOMPARE(server.call("POST", two + "/send", {}, token).status, 409);
    }

    void anotherPortfolioAndAnotherTokenSeeNothing() {
        const QJsonObject c = contract("Private contract");
        const qint64 id = c.value("id").toInteger();
        const QString one = QStringLiteral("/contracts/%1").arg(id);
        QCOMPARE(server.call("POST", path(one + "/send"), {}, token).status, 200);
        const QString link = linkToken();
        QCOMPARE(server.call("GET", path(one, otherPid), {}, otherToken).status, 404);
        QCOMPARE(server.call("PATCH", path(one, otherPid), {{"title", "Mine"}}, otherToken).status, 404);
        QCOMPARE(server.call("DELETE", path(one, otherPid), {}, otherToken).status, 404);
        QCOMPARE(server.call("POST", path(one + "/send", otherPid), {}, otherToken).status, 404);
        QCOMPARE(server.call("GET", path(one), {}, otherToken).status, 404);
        QCOMPARE(
            server.call("GET", one + "/pdf?portfolio_id=" + QString::number(otherPid), {}, otherToken).status,
            404);
        QCOMPARE(server.call("GET", one + "/pdf?portfolio_id=" + QString::number(pid), {}, otherToken).status,
                 404);
        QCOMPARE(server
                     .call("POST",
                           path(QStringLiteral("/contracts/employer-signatures/%1/default").arg(signature),
                                otherPid),
                           {}, otherToken)
                     .status,
                 404);
        // Their own contract naming the first portfolio's employee or signature.
        QCOMPARE(server
                     .call("POST", path("/contracts", otherPid),
                           {{"employee_id", employee}, {"title", "T"}, {"body_html", "<p>x</p>"}}, otherToken)
                     .status,
                 422);
        // Another contract's token opens only that contract.
        const QJsonObject second = contract("Second contract");
        QCOMPARE(server
                     .call("POST",
                           path(QStringLiteral("/contracts/%1/send").arg(second.value("id").toInteger())), {},
                           token)
                     .status,
                 200);
        const QString link2 = linkToken();
        const auto page = server.call("GET", "/public/contracts/" + link2);
        QVERIFY(page.raw.contains("Second contract") && !page.raw.contains("Private contract"));
        QCOMPARE(server.call("GET", "/public/contracts/" + link + "x").status, 404);
        QCOMPARE(server.call("GET", "/public/contracts/" + link.left(link.size() - 1)).status, 404);
    }
};

QTEST_GUILESS_MAIN(ContractServiceTest)
#include "test_contract_service.moc"
