// What a business must not miss, over real HTTP: a quote answered, an online payment, a document
// acknowledged each reach the members who may see them, once, in the program and by e-mail as each
// member chose; nobody of another portfolio sees them; read marks and the unread count.
#include "../payments/PayFastStandIn.h"
#include "PdfFixture.h"
#include "ServerFixture.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QtTest>

class NotificationsServiceTest : public QObject {
    Q_OBJECT
    struct Person {
        qint64 id = 0;
        QString token;
    };
    ServerFixture server;
    PdfFixture pdf;
    PayFastStandIn payfast;
    qint64 pid = 0, client = 0;
    Person owner, viewer, clerk, stranger;

    QString path(const QString& tail, qint64 portfolio = 0) const {
        return QStringLiteral("/portfolios/%1%2").arg(portfolio ? portfolio : pid).arg(tail);
    }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    static Person personOf(const QJsonObject& signedIn) {
        return {signedIn.value("user").toObject().value("id").toInteger(),
                signedIn.value("tokens").toObject().value("access_token").toString()};
    }
    Person join(const QString& email) {
        server.call("POST", path("/invite"), {{"email", email}, {"role", "viewer"}}, owner.token);
        QString invitation;
        for (const QJsonValue& v :
             server.call("GET", path("/invitations"), {}, owner.token).body.value("data").toArray())
            if (v.toObject().value("email") == email) invitation = v.toObject().value("token").toString();
        server.call("POST", "/portfolios/invitations/accept",
                    {{"token", invitation},
                     {"first_name", "Naledi"},
                     {"last_name", "Khumalo"},
                     {"password", "Str0ng!pass"}});
        return personOf(
            data(server.call("POST", "/auth/login", {{"email", email}, {"password", "Str0ng!pass"}})));
    }
    QJsonArray notificationsOf(const Person& p, const QString& query = {}, qint64 portfolio = 0) {
        return data(server.call("GET", path("/notifications" + query, portfolio), {}, p.token))
            .value("notifications")
            .toArray();
    }
    int countOf(const Person& p, const QString& kind) {
        int n = 0;
        for (const QJsonValue& v : notificationsOf(p))
            n += v.toObject().value("kind") == kind;
        return n;
    }
    QJsonObject quote() {
        const auto a = server.call("POST", path("/quotes"),
                                   {{"client_id", client},
                                    {"issue_date", QDate::currentDate().toString(Qt::ISODate)},
                                    {"expiry_date", QDate::currentDate().addDays(7).toString(Qt::ISODate)},
                                    {"tax_rate", 15},
                                    {"items", QJsonArray{QJsonObject{{"description", "Geyser installation"},
                                                                     {"quantity", "1"},
                                                                     {"unit_price", "8500.00"}}}}},
                                   owner.token);
        return data(a).value("quote").toObject();
    }
    ServerFixture::Answer answer(const QJsonObject& q, const QString& action) {
        QUrlQuery query;
        query.addQueryItem("token", q.value("token").toString());
        query.addQueryItem("action", action);
        return server.call("POST", "/quotes/respond?" + query.toString(QUrl::FullyEncoded));
    }
    int mailsTo(const QString& address, const QString& subject) {
        int n = 0;
        for (const QJsonValue& m : server.outbox())
            n += m.toObject().value("to") == address && m.toObject().value("subject") == subject;
        return n;
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(pdf.start("notify-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "notify-key");
        payfast.script("/eng/query/validate", {{200, "VALID"}});
        server.setEnv("NORVY_PAYFAST_URL", payfast.url());
        server.setEnv("NORVY_PAYFAST_SOURCES", "127.0.0.1");
        QVERIFY(server.start({"--public"}));
        const QJsonObject signedIn =
            server.registerUser("owner@mthembu.co.za", "Str0ng!pass", "Sizwe", "Mthembu");
        owner = personOf(signedIn);
        pid = signedIn.value("portfolio").toObject().value("id").toInteger();
        stranger = personOf(server.registerUser("owner@elsewhere.co.za"));
        viewer = join("naledi@mthembu.co.za");
        clerk = join("clerk@mthembu.co.za");
        QVERIFY(viewer.id && clerk.id);
        // The clerk's role holds the client list only: no quotes, invoices or HR documents.
        const qint64 role = data(server.call("POST", path("/roles"), {{"name", "Clients only"}}, owner.token))
                                .value("id")
                                .toInteger();
        QCOMPARE(server
                     .call("POST", path(QStringLiteral("/roles/%1/permissions").arg(role)),
                           {{"permission_key", "clientcontroller.index"}, {"allowed", true}}, owner.token)
                     .status,
                 200);
        QCOMPARE(
            server
                .call("POST", path("/roles/assign"), {{"user_id", clerk.id}, {"role_id", role}}, owner.token)
                .status,
            200);
        client = data(server.call("POST", path("/clients"),
                                  {{"first_name", "Thandi"},
                                   {"last_name", "Mokoena"},
                                   {"email", "thandi@mokoena.co.za"},
                                   {"company", "Mokoena Bakery"},
                                   {"address", "12 Long Street"},
                                   {"city", "Cape Town"},
                                   {"state", "Western Cape"},
                                   {"zip_code", "8001"}},
                                  owner.token))
                     .value("client")
                     .toObject()
                     .value("id")
                     .toInteger();
        QVERIFY(client > 0);
    }

    void aQuoteAnsweredReachesTheRightMembersOnce() {
        const QJsonObject q = quote();
        QCOMPARE(answer(q, "accept").status, 200);
        QCOMPARE(answer(q, "accept").status, 409); // answered already: nobody is told again
        QCOMPARE(countOf(owner, "quote_answered"), 1);
        QCOMPARE(countOf(viewer, "quote_answered"), 1);
        QCOMPARE(countOf(clerk, "quote_answered"), 0);
        const QJsonObject n = notificationsOf(owner).first().toObject();
        QCOMPARE(n.value("link").toString(), QStringLiteral("/quote/%1").arg(q.value("id").toInteger()));
        QVERIFY2(n.value("message").toString().contains("Mokoena Bakery accepted"),
                 qPrintable(n.value("message").toString()));
        const QString subject = "Quote " + q.value("quote_number").toString() + " accepted";
        QCOMPARE(mailsTo("owner@mthembu.co.za", subject), 1);
        // Nobody of another portfolio sees it, nor reaches these lists.
        QCOMPARE(notificationsOf(stranger).size(), 0);
        QCOMPARE(server.call("GET", path("/notifications"), {}, stranger.token).status, 404);
    }

    void eachMemberChoosesWhatArrives() {
        QCOMPARE(
            server.call("PUT", path("/notifications/preferences"), {{"quote_answered", "off"}}, viewer.token)
                .status,
            200);
        QCOMPARE(
            server
                .call("PUT", path("/notifications/preferences"), {{"quote_answered", "program"}}, owner.token)
                .status,
            200);
        const auto refused = server.call("PUT", path("/notifications/preferences"),
                                         {{"quote_answered", "sms"}, {"gossip", "off"}}, owner.token);
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.body.value("errors").toObject().keys(), (QStringList{"gossip", "quote_answered"}));
        const QJsonObject q = quote();
        QCOMPARE(answer(q, "decline").status, 200);
        QCOMPARE(countOf(owner, "quote_answered"), 2);
        QCOMPARE(countOf(viewer, "quote_answered"), 1);
        QCOMPARE(mailsTo("owner@mthembu.co.za", "Quote " + q.value("quote_number").toString() + " declined"),
                 0);
        const QJsonObject mine = data(server.call("GET", path("/notifications/preferences"), {}, owner.token))
                                     .value("preferences")
                                     .toObject();
        QCOMPARE(mine.value("quote_answered").toObject().value("delivery").toString(), "program");
        QCOMPARE(mine.value("payment_received").toObject().value("portfolio_default"), QJsonValue(true));
    }

    void aDocumentAcknowledged() {
        const auto hired = server.call("POST", path("/employees"),
                                       {{"first_name", "Thandi"},
                                        {"last_name", "Nkosi"},
                                        {"email", "thandi@karoo.co.za"},
                                        {"phone", "+27821234567"},
                                        {"position", "Store Supervisor"},
                                        {"department", "Retail"},
                                        {"hire_date", "2025-02-03"},
                                        {"salary", 14200}},
                                       owner.token);
        const qint64 employee = data(hired).value("employee").toObject().value("id").toInteger();
        const auto created = server.call("POST", path("/policies"),
                                         {{"employee_id", employee},
                                          {"title", "Code of conduct"},
                                          {"body_html", "<p>Be kind to customers.</p>"}},
                                         owner.token);
        const qint64 id = data(created).value("policy").toObject().value("id").toInteger();
        QCOMPARE(
            server.call("POST", path(QStringLiteral("/policies/%1/send").arg(id)), {}, owner.token).status,
            200);
        static const QRegularExpression link("/v1/public/acknowledgments/([A-Za-z0-9_%-]+)");
        const QString token = QUrl::fromPercentEncoding(
            link.match(server.outbox().last().toObject().value("body").toString()).captured(1).toLatin1());
        const auto ack = [&] {
            return server.callRaw("POST", "/public/acknowledgments/" + token, "name=Thandi+Nkosi",
                                  "application/x-www-form-urlencoded");
        };
        QCOMPARE(ack().status, 200);
        ack();
        QCOMPARE(countOf(owner, "document_acknowledged"), 1);
        QCOMPARE(countOf(viewer, "document_acknowledged"), 1);
        QCOMPARE(countOf(clerk, "document_acknowledged"), 0);
    }

    void anOnlinePaymentReceived() {
        QCOMPARE(server
                     .call("POST", path("/payment-gateways"),
                           {{"gateway_type", "payfast"},
                            {"merchant_id", "10000100"},
                            {"merchant_key", "46f0cd694581a"},
                            {"passphrase", "jt7NOE43FZPn"},
                            {"test_mode", true},
                            {"is_default", true},
                            {"is_active", true}},
                           owner.token)
                     .status,
                 201);
        const qint64 iid =
            data(server.call("POST", path("/invoices"),
                             {{"client_id", client},
                              {"status", "sent"},
                              {"tax_rate", 15},
                              {"issue_date", QDate::currentDate().toString(Qt::ISODate)},
                              {"items", QJsonArray{QJsonObject{{"description", "Geyser service"},
                                                               {"quantity", 1},
                                                               {"unit_price", "1000.00"}}}}},
                             owner.token))
                .value("invoice")
                .toObject()
                .value("id")
                .toInteger();
        const QJsonObject session = data(server.call(
            "POST", path(QStringLiteral("/invoices/%1/payment-session").arg(iid)), {}, owner.token));
        const QByteArray body = PayFastStandIn::signedBody(
            PayFastStandIn::notification(session.value("fields").toObject()), "jt7NOE43FZPn");
        QCOMPARE(payfast.notify(server.baseUrl(), body, "127.0.0.1").status, 200);
        QCOMPARE(payfast.notify(server.baseUrl(), body, "127.0.0.1").status, 200); // PayFast repeats itself
        QCOMPARE(countOf(owner, "payment_received"), 1);
        QCOMPARE(countOf(clerk, "payment_received"), 0);
        const QJsonObject n = notificationsOf(owner, "?type=payment_received").first().toObject();
        QCOMPARE(n.value("link").toString(), QStringLiteral("/invoice/%1").arg(iid));
    }

    void aLeaveRequestWaits() {
        const auto type =
            server.call("POST", QStringLiteral("/leave/types?portfolio_id=%1").arg(pid),
                        {{"name", "Family Responsibility"}, {"code", "FR"}, {"is_paid", false}}, owner.token);
        QCOMPARE(type.status, 201);
        const auto hired = server.call("POST", path("/employees"),
                                       {{"employee_id", "MP-101"},
                                        {"first_name", "Nomsa"},
                                        {"last_name", "Dlamini"},
                                        {"email", "nomsa@mthembu.co.za"},
                                        {"phone", "+27215551234"},
                                        {"position", "Plumber"},
                                        {"department", "Installations"},
                                        {"hire_date", "2025-01-06"},
                                        {"salary", 18000}},
                                       owner.token);
        QCOMPARE(hired.status, 201);
        const auto asked =
            server.call("POST", QStringLiteral("/employees/MP-101/leave/requests?portfolio_id=%1").arg(pid),
                        {{"leave_type_id", type.body.value("data").toObject().value("id")},
                         {"start_date", "2026-03-10"},
                         {"end_date", "2026-03-10"},
                         {"unit", "day"}},
                        owner.token);
        QVERIFY2(asked.status == 201, asked.raw.constData());
        QCOMPARE(countOf(owner, "leave_requested"), 1);
        QCOMPARE(countOf(viewer, "leave_requested"), 0); // a viewer cannot decide on leave
        QCOMPARE(countOf(clerk, "leave_requested"), 0);
    }

    void readMarksAndTheUnreadCount() {
        const auto unread = [&](const Person& p) {
            return data(server.call("GET", path("/notifications/unread-count"), {}, p.token))
                .value("unread_count")
                .toInteger();
        };
        const qint64 before = unread(owner);
        QVERIFY(before >= 3);
        const qint64 first = notificationsOf(owner).first().toObject().value("id").toInteger();
        // Another member's notification is not there for the viewer to mark, nor the owner's list for them.
        QCOMPARE(server
                     .call("POST", path(QStringLiteral("/notifications/%1/mark-read").arg(first)), {},
                           viewer.token)
                     .status,
                 404);
        QCOMPARE(
            server
                .call("GET", path(QStringLiteral("/users/%1/notifications").arg(owner.id)), {}, viewer.token)
                .status,
            404);
        QCOMPARE(
            server
                .call("POST", path(QStringLiteral("/notifications/%1/mark-read").arg(first)), {}, owner.token)
                .status,
            200);
        QCOMPARE(unread(owner), before - 1);
        QCOMPARE(notificationsOf(owner, "?status=read").size(), 1);
        QCOMPARE(server
                     .call("POST",
                           path(QStringLiteral("/users/%1/notifications/mark-all-read").arg(owner.id)), {},
                           owner.token)
                     .status,
                 200);
        QCOMPARE(unread(owner), 0);
        QVERIFY(unread(viewer) > 0); // the owner's marks are the owner's own
        QCOMPARE(server.call("GET", path("/notifications?status=gone"), {}, owner.token).status, 422);
    }
};

QTEST_GUILESS_MAIN(NotificationsServiceTest)
#include "test_notifications_service.moc"
