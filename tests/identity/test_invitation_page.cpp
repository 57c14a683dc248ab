// Invitations that reach people: the e-mailed link opens the service's own invitation page when
// the program has no web address, the mail gives the code for the program too; the page, in
// headless Chromium (no script runs on it), accepts with a new account or by signing in to an
// existing one, and opening it changes nothing. Members may leave; a deleted role's members move
// to the default role.
#include "Browser.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

class InvitationPageTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString ownerToken;
    qint64 pid = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1").arg(pid) + tail; }
    // Invites the address and answers the link the mail carries.
    QString invite(const QString& email, const QString& role = "editor") {
        const auto a = server.call("POST", path("/invite"), {{"email", email}, {"role", role}}, ownerToken);
        if (a.status != 201) return {};
        const QString body = server.outbox().last().toObject().value("body").toString();
        const qsizetype at = body.indexOf("http://");
        return body.mid(at, body.indexOf('\n', at) - at);
    }
    QString stateOf(const QString& email) {
        for (const QJsonValue& v :
             server.call("GET", path("/invitations"), {}, ownerToken).body.value("data").toArray())
            if (v.toObject().value("email") == email) return v.toObject().value("status").toString();
        return {};
    }
    bool isMember(const QString& email) {
        for (const QJsonValue& v : server.call("GET", path("/users"), {}, ownerToken)
                                       .body.value("data")
                                       .toObject()
                                       .value("users")
                                       .toArray())
            if (v.toObject().value("email") == email) return true;
        return false;
    }

private slots:
    void initTestCase() {
        if (ServerFixture::usesPostgres() && !ServerFixture::postgresMissing().isEmpty())
            QSKIP(qPrintable(ServerFixture::postgresMissing()));
        server.setEnv("NORVY_PUBLIC_LINK_BASE", ""); // no web address for the program
        server.setEnv("NORVY_SERVICE_PUBLIC", "1");  // invitees reach the service where it listens
        QVERIFY(server.start());
        const QJsonObject owner =
            server.registerUser("nomsa@khumalo-attorneys.co.za", "Str0ng!pass", "Nomsa");
        ownerToken = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
    }

    void theMailLinksToTheServicesPageAndGivesTheCode() {
        const QString link = invite("thabo@example.co.za");
        QVERIFY2(link.startsWith(server.baseUrl() + "/public/invitations/"), qPrintable(link));
        const QString body = server.outbox().last().toObject().value("body").toString();
        QVERIFY(body.contains("paste this code:\n\n" + link.section('/', -1)));
    }

    void aNewAccountAcceptsOnThePage() {
        Browser browser;
        if (!browser.start()) QSKIP(qPrintable(browser.error()));
        const QString link = invite("lindiwe@example.co.za");
        QVERIFY(browser.open(link));
        QVERIFY(browser.open(link)); // opening it (twice, as a mail scanner might) changes nothing
        QCOMPARE(stateOf("lindiwe@example.co.za"), "pending");
        QVERIFY(browser.title().startsWith("Invitation to "));
        QCOMPARE(browser.text("#email"), "lindiwe@example.co.za");
        QVERIFY(browser.text("footer").contains("Powered by Norvy"));
        // a weak password is refused on the page, the invitation still open
        QVERIFY(browser.type("#first_name", "Lindiwe") && browser.type("#last_name", "Sithole"));
        QVERIFY(browser.type("#password", "short"));
        QVERIFY(browser.click("#accept"));
        QVERIFY(browser.exists("#refusal"));
        QCOMPARE(stateOf("lindiwe@example.co.za"), "pending");
        QVERIFY(browser.type("#first_name", "Lindiwe") && browser.type("#last_name", "Sithole"));
        QVERIFY(browser.type("#password", "Str0ng!pass"));
        QVERIFY(browser.click("#accept"));
        QVERIFY2(browser.exists("#accepted"), qPrintable(browser.text()));
        QVERIFY(isMember("lindiwe@example.co.za"));
        QCOMPARE(server
                     .call("POST", "/auth/login",
                           {{"email", "lindiwe@example.co.za"}, {"password", "Str0ng!pass"}})
                     .body.value("success")
                     .toBool(),
                 true);
        QVERIFY(browser.open(link)); // used: says so
        QVERIFY(browser.text("#reason").contains("already accepted"));
    }

    void anExistingAccountSignsInToAccept() {
        Browser browser;
        if (!browser.start()) QSKIP(qPrintable(browser.error()));
        server.registerUser("pieter@example.co.za", "Str0ng!pass", "Pieter");
        const QString link = invite("pieter@example.co.za", "viewer");
        QVERIFY(browser.open(link));
        QVERIFY(!browser.exists("#first_name"));
        QVERIFY(browser.type("#password", "Wr0ng!pass"));
        QVERIFY(browser.click("#accept"));
        QVERIFY(browser.text("#refusal").contains("Invalid email or password"));
        QVERIFY(!isMember("pieter@example.co.za"));
        QVERIFY(browser.type("#password", "Str0ng!pass"));
        QVERIFY(browser.click("#accept"));
        QVERIFY2(browser.exists("#accepted"), qPrintable(browser.text()));
        QVERIFY(isMember("pieter@example.co.za"));
    }

    // A member leaves whatever their role lets them do; the owner cannot; a stranger gets 404.
    void membersMayLeaveButNotTheOwner() {
        const QString token = invite("sipho@example.co.za", "viewer").section('/', -1);
        QCOMPARE(server
                     .call("POST", "/portfolios/invitations/accept",
                           {{"token", token},
                            {"first_name", "Sipho"},
                            {"last_name", "Ndlovu"},
                            {"password", "Str0ng!pass"}})
                     .status,
                 200);
        const QString sipho =
            server
                .call("POST", "/auth/login", {{"email", "sipho@example.co.za"}, {"password", "Str0ng!pass"}})
                .body.value("data")
                .toObject()
                .value("tokens")
                .toObject()
                .value("access_token")
                .toString();
        const QString stranger = server.registerUser("stranger@example.co.za")
                                     .value("tokens")
                                     .toObject()
                                     .value("access_token")
                                     .toString();
        QCOMPARE(server.call("POST", path("/leave"), {}, stranger).status, 404);
        QCOMPARE(server.call("POST", path("/leave"), {}, ownerToken).status, 422);
        QCOMPARE(server.call("POST", path("/leave"), {}, sipho).status, 200);
        QVERIFY(!isMember("sipho@example.co.za"));
    }

    // Deleting a role never widens what its members may do: they move to the default role.
    void aDeletedRolesMembersMoveToTheDefaultRole() {
        const auto made = [&](const QString& name, bool isDefault) {
            return server
                .call("POST", path("/roles"), {{"name", name}, {"is_default", isDefault}}, ownerToken)
                .body.value("data")
                .toObject()
                .value("role")
                .toObject()
                .value("id")
                .toInteger();
        };
        const qint64 staff = made("Staff", true), clerk = made("Clerk", false);
        QVERIFY(staff > 0 && clerk > 0);
        qint64 lindiwe = 0;
        for (const QJsonValue& v : server.call("GET", path("/users"), {}, ownerToken)
                                       .body.value("data")
                                       .toObject()
                                       .value("users")
                                       .toArray())
            if (v.toObject().value("email") == "lindiwe@example.co.za")
                lindiwe = v.toObject().value("id").toInteger();
        QCOMPARE(
            server.call("POST", path("/roles/assign"), {{"user_id", lindiwe}, {"role_id", clerk}}, ownerToken)
                .status,
            200);
        const auto deleted =
            server.call("DELETE", path(QStringLiteral("/roles/%1").arg(clerk)), {}, ownerToken);
        QCOMPARE(deleted.status, 200);
        QCOMPARE(deleted.body.value("message").toString(),
                 "Role deleted: 1 member holds the role Staff now.");
    }
};

QTEST_MAIN(InvitationPageTest)
#include "test_invitation_page.moc"
