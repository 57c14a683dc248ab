// The users and invitations screen and the accept screen against the real
// service: inviting, accepting as a newcomer and as an existing user through
// the sign-in, resending and revoking, and a role changed in the program.
// With NORVY_SCREENSHOT_DIR set, saves each screen there, light and dark.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "core/LocalStore.h"
#include "identity/AcceptInviteScreen.h"
#include "identity/InvitationsPanel.h"
#include "identity/TeamRules.h"
#include "identity/UsersScreen.h"
#include "nav/Router.h"
#include "ui/Appearance.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace steps;

namespace {

// What a list shows in one column, row by row.
QStringList column(RecordListView* list, int column) {
    // Rows come in model order, so an index found in one column can be used in another, as long as
    // the list has not changed in between.
    QStringList out;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        out << list->model()->text(r, column);
    return out;
}

// Returns the whole record, which is what the menu builders take. The address must match exactly;
// if no row has it, the result is an empty object.
QJsonObject rowWith(RecordListView* list, const QString& email) {
    for (const QJsonValue& v : list->records())
        if (v.toObject().value("email").toString() == email) return v.toObject();
    return {};
}

// Matches the exact text among the menu's own entries, without looking into submenus. The tests
// use nullptr as the sign that an entry is not offered.
QAction* action(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}
} // namespace

// One owner and one portfolio are set up once and shared by the tests, which invite people of
// their own into it. Steps under test go through the screens, while preparation and the final
// proof mostly go straight to the service through server.call(), so a screen that merely claims
// success does not pass. Tests run in the order they are declared, and members and invitations
// left by one are still listed in the next.
class TeamScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    // The reply to the owner's registration. It serves as the stored session of the owner's app
    // and as the source of the token for direct calls.
    QJsonObject owner;
    // The id of the owner's portfolio, 0 until initTestCase has run. Every invitation in these
    // tests is for this portfolio.
    qint64 pid = 0;

    // Reads the token from the service in place of the invitation mail. Only a pending invitation
    // counts: once it has been accepted or revoked, the result is an empty string.
    QString invitationToken(const QString& email) {
        for (const QJsonValue& v :
             server.call("GET", QStringLiteral("/portfolios/%1/invitations").arg(pid), {}, tokenOf(owner))
                 .body.value("data")
                 .toArray())
            if (v.toObject().value("email").toString() == email &&
                v.toObject().value("status").toString() == "pending")
                return v.toObject().value("token").toString();
        return {};
    }

    // Asks the service anew on each call, so it shows membership as it is now. An empty object
    // means the address does not belong to the portfolio.
    QJsonObject member(const QString& email) {
        const auto users =
            server.call("GET", QStringLiteral("/portfolios/%1/users").arg(pid), {}, tokenOf(owner));
        for (const QJsonValue& v : users.body.value("data").toObject().value("users").toArray())
            if (v.toObject().value("email").toString() == email) return v.toObject();
        return {};
    }

    // Grabs the window even when no directory is set, so every run proves that the screen can be
    // drawn; only the writing of the file depends on the variable.
    void save(AppHarness& app, const QString& name) {
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        // Keeps the event loop running for a moment, so that outstanding layout and painting are
        // done before the grab.
        QTest::qWait(250);
        const QImage image = app.window().grab().toImage();
        QVERIFY(!image.isNull());
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        // The theme is part of the file name. The dark run saves under the same names as the light
        // one and would otherwise overwrite its pictures.
        image.save(QDir(dir).filePath(name + "-" + app.window().context().appearance->theme() + ".png"));
    }

private slots:
    // Sets up what the other tests take for granted: the server, the owner, the portfolio id and
    // two custom roles. The order matters, since the role calls need the id and the owner's token.
    void initTestCase() {
        QVERIFY(server.start());
        owner = server.registerUser("thandeka@karoo.co.za", "Str0ng!pass", "Thandeka", "Mokoena");
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QString path = QStringLiteral("/portfolios/%1/roles").arg(pid);
        // This role gets a name and a description but no permissions. Whoever is invited with it
        // therefore ends up as a plain viewer, which inviteAndAcceptAsNewcomer checks.
        server.call("POST", path, {{"name", "Bookkeeper"}, {"description", "Invoices and the books"}},
                    tokenOf(owner));
        // Marked as the default, so the invitation test has to pick Bookkeeper itself and cannot
        // lean on whatever is preselected.
        server.call("POST", path,
                    {{"name", "Sales"}, {"description", "Clients and quotes"}, {"is_default", true}},
                    tokenOf(owner));
    }

    // Each row gives a status and a JSON body as the service would send them, the text to show,
    // and whether the screen has to ask for more details. The four 409 rows share one status, so
    // the message must tell them apart.
    void failureTexts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("details");
        QTest::newRow("not found") << 404 << R"({"message":"Invitation not found"})"
                                   << "Invitation not found or already used." << false;
        QTest::newRow("expired") << 409 << R"({"message":"Invitation expired"})"
                                 << "Invitation expired. Ask the admin to resend." << false;
        QTest::newRow("accepted") << 409 << R"({"message":"Invitation already accepted"})"
                                  << "Invitation already accepted." << false;
        QTest::newRow("member") << 409 << R"({"message":"Already a member of this portfolio"})"
                                << "Already part of this portfolio." << false;
        QTest::newRow("revoked") << 409 << R"({"message":"Invitation revoked by admin"})"
                                 << "Invitation revoked by admin." << false;
        // An error on first_name means that the account cannot be made from the invitation alone.
        // This is the one row that asks for details.
        QTest::newRow("names a field") << 400 << R"({"errors":{"first_name":["required"]}})"
                                       << "Additional details required to create your account." << true;
        // A message that fits none of the known cases is shown as it came.
        QTest::newRow("other") << 503 << R"({"message":"Service unavailable"})"
                               << "Service unavailable" << false;
    }
    void failureTexts() {
        QFETCH(int, status);
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        QFETCH(bool, details);
        // Starts as false, so the rows without details also show that failureText() does not
        // switch it on.
        bool wantsDetails = false;
        // Builds the failed result by hand, with the body both parsed and as raw text, and reads
        // it the way a real reply is read. No screen or server is needed.
        const Reply refusal = Reply::read(ServiceResult{
            false, status, QJsonDocument::fromJson(failure.toUtf8()).object(), failure.toUtf8(), failure});
        QCOMPARE(AcceptInviteScreen::failureText(refusal, &wantsDetails), shown);
        QCOMPARE(wantsDetails, details);
    }

    // When several dates are set, the first that applies wins: revoked, then accepted, then
    // expired, and pending if none does. The dates lie a full day from now, so the time the test
    // takes cannot tip them over.
    void invitationStatusOrder() {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString past = now.addDays(-1).toString(Qt::ISODateWithMs),
                      future = now.addDays(1).toString(Qt::ISODateWithMs);
        QCOMPARE(
            team_rules::invitationStatus({{"revoked_at", past}, {"accepted_at", past}, {"expires_at", past}}),
            "Revoked");
        QCOMPARE(team_rules::invitationStatus({{"accepted_at", past}, {"expires_at", past}}), "Accepted");
        // A revoked_at that is present but null counts as not set, so the past expiry date
        // decides.
        QCOMPARE(team_rules::invitationStatus({{"expires_at", past}, {"revoked_at", QJsonValue::Null}}),
                 "Expired");
        QCOMPARE(team_rules::invitationStatus({{"expires_at", future}}), "Pending");
        QVERIFY(team_rules::removalConfirmed("DELETE"));
        // The confirmation is not trimmed and not case-folded: one extra blank or lowercase
        // letters are enough to refuse it.
        for (const char* typed : {"delete", " DELETE", "DELETE ", ""})
            QVERIFY(!team_rules::removalConfirmed(typed));
    }

    // Invited on the users screen, a newcomer accepts with a new account.
    void inviteAndAcceptAsNewcomer() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/settings/users");
        QVERIFY(app.waitSettled());
        auto* role = child<QComboBox>(app, "inviteRole");
        // The two roles made in initTestCase; this also shows that both were created.
        QCOMPARE(role->count(), 2);
        role->setCurrentIndex(role->findText("Bookkeeper"));
        child<QLineEdit>(app, "inviteEmail")->setText("sipho@karoo.co.za");
        child<QPushButton>(app, "sendInvite")->click();
        // findChild also finds widgets on a tab that is not shown, so the table can be fetched
        // before the tab is switched.
        auto* invitations = child<RecordListView>(app, "invitationsTable");
        child<QTabWidget>(app, "usersTabs")->setCurrentIndex(1);
        QVERIFY(waitFor([&] { return column(invitations, 0).contains("sipho@karoo.co.za"); }));
        // Row 0 is the right one because no earlier test invites anybody.
        QCOMPARE(column(invitations, 1).first(), "Bookkeeper");
        QCOMPARE(column(invitations, 2).first(), "Pending");
        save(app, "settings-users-invitations");

        // A second app with storage of its own and no session, as the invited person would have
        // it.
        AppHarness visitor(server.baseUrl());
        visitor.open("/accept-invite?type=NEW&token=" + invitationToken("sipho@karoo.co.za"));
        QVERIFY(visitor.waitSettled());
        auto* accept = child<QPushButton>(visitor, "acceptButton");
        // A double ampersand in a button text is how Qt writes one visible "&"; a single one would
        // mark a shortcut key.
        QCOMPARE(accept->text(), "Create Account && Accept");
        QVERIFY(!accept->isEnabled());
        child<QLineEdit>(visitor, "firstName")->setText("Sipho");
        child<QLineEdit>(visitor, "lastName")->setText("Ndlovu");
        child<QLineEdit>(visitor, "password")->setText("Str0ng!pass");
        child<QLineEdit>(visitor, "confirmPassword")->setText("Str0ng!pas");
        // The confirmation is one letter short, "pas" for "pass", so filled fields alone do not
        // enable the button: the passwords must match.
        QVERIFY(!accept->isEnabled());
        child<QLineEdit>(visitor, "confirmPassword")->setText("Str0ng!pass");
        QVERIFY(accept->isEnabled());
        save(visitor, "accept-invite-new-account");
        accept->click();
        auto* status = child<QLabel>(visitor, "acceptStatus");
        // The account and the membership are made by the service, so the text is waited for. The
        // check after it asks the service who has joined.
        QVERIFY(waitFor([&] { return status->text().startsWith("Invitation accepted successfully!"); }));
        QCOMPARE(member("sipho@karoo.co.za").value("role").toString(), "viewer"); // all the empty role needs
    }

    // Someone with an account is led through the sign-in and back to the invitation.
    void existingUserAcceptsThroughTheSignIn() {
        server.registerUser("lindiwe@example.co.za", "Str0ng!pass", "Lindiwe", "Sithole");
        // 201 means that the invitation was created; the token read below depends on it.
        QCOMPARE(server
                     .call("POST", QStringLiteral("/portfolios/%1/invite").arg(pid),
                           {{"email", "lindiwe@example.co.za"}, {"role", "editor"}}, tokenOf(owner))
                     .status,
                 201);
        const QString token = invitationToken("lindiwe@example.co.za");
        AppHarness app(server.baseUrl());
        // Without a type in the link, the screen does not ask for a new account's details, and
        // accepting leads through the sign-in.
        app.open("/accept-invite?token=" + token);
        QVERIFY(app.waitSettled());
        save(app, "accept-invite");
        child<QPushButton>(app, "acceptButton")->click();
        QVERIFY(waitFor([&] { return app.path() == "/login"; }));
        QVERIFY(member("lindiwe@example.co.za").isEmpty()); // nobody joins without accepting signed in
        QVERIFY(app.waitSettled());
        child<QLineEdit>(app, "email")->setText("lindiwe@example.co.za");
        child<QLineEdit>(app, "password")->setText("Str0ng!pass");
        child<QPushButton>(app, "submit")->click();
        // The sign-in returns to the invitation instead of the dashboard.
        QVERIFY(waitFor([&] { return app.path() == "/accept-invite"; }));
        QVERIFY(app.waitSettled());
        // The path alone would look right even if the token had been lost on the way; without the
        // token there would be nothing to accept.
        QCOMPARE(app.window().context().router->current().queryValue("token"), token);
        child<QPushButton>(app, "acceptButton")->click();
        // Accepting ends on the page of the portfolio just joined, and the role is the one the
        // invitation named.
        QVERIFY(waitFor([&] { return app.path() == QStringLiteral("/portfolios/%1").arg(pid); }));
        QCOMPARE(member("lindiwe@example.co.za").value("role").toString(), "editor");
    }

    // A member leaves from the users screen, after saying so; the owner is not offered it.
    void aMemberLeaves() {
        const QJsonObject bongani =
            server.registerUser("bongani@example.co.za", "Str0ng!pass", "Bongani", "Nkosi");
        server.call("POST", QStringLiteral("/portfolios/%1/invite").arg(pid),
                    {{"email", "bongani@example.co.za"}, {"role", "viewer"}}, tokenOf(owner));
        // Bongani accepts through a direct call with his own token, as accepting on the screen is
        // covered by other tests.
        QCOMPARE(server
                     .call("POST", "/portfolios/invitations/accept",
                           {{"token", invitationToken("bongani@example.co.za")}}, tokenOf(bongani))
                     .status,
                 200);
        AppHarness ownersApp(server.baseUrl());
        ownersApp.storeSession(owner);
        ownersApp.open("/settings/users");
        QVERIFY(ownersApp.waitSettled());
        // Asks findChild directly, because here a missing button is the expected answer.
        QVERIFY(!ownersApp.window().findChild<QPushButton*>("leavePortfolio"));

        AppHarness app(server.baseUrl());
        // His registration names a portfolio of his own. The copy swaps in the shared one, so the
        // app starts there as a viewer; otherwise he would see the users of his own portfolio.
        QJsonObject inShared = bongani;
        inShared["portfolio"] = QJsonObject{{"id", pid}, {"role", "viewer"}, {"trading_name", "Karoo"}};
        app.storeSession(inShared);
        app.open("/settings/users");
        QVERIFY(app.waitSettled());
        child<QPushButton>(app, "leavePortfolio")->click();
        QPushButton* confirm = nullptr;
        // The confirmation appears only after the first click. The lambda stores the button as
        // soon as it exists, so the pointer is set once the wait succeeds.
        QVERIFY(waitFor(
            [&] { return (confirm = app.window().findChild<QPushButton*>("confirmLeave")) != nullptr; }));
        confirm->click();
        // Having left, he can no longer stay on this portfolio's settings, so the app moves to the
        // list of portfolios.
        QVERIFY(waitFor([&] { return app.path() == "/portfolios"; }));
        QVERIFY(member("bongani@example.co.za").isEmpty());
    }

    // Resend and revoke on the screen; a revoked invitation offers neither again.
    void resendAndRevoke() {
        // Invited before the app opens, so the row is already there when the screen has settled.
        server.call("POST", QStringLiteral("/portfolios/%1/invite").arg(pid),
                    {{"email", "later@karoo.co.za"}, {"role", "viewer"}}, tokenOf(owner));
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/settings/users");
        QVERIFY(app.waitSettled());
        child<QTabWidget>(app, "usersTabs")->setCurrentIndex(1);
        auto* invitations = child<RecordListView>(app, "invitationsTable");
        // Looked up by address, since earlier tests have left invitations in the same list.
        // indexOf() gives -1 when it is missing, which the next check catches.
        const int row = int(column(invitations, 0).indexOf("later@karoo.co.za"));
        QVERIFY(row >= 0);
        auto* screen = qobject_cast<UsersScreen*>(app.window().host()->currentScreen());
        auto* banners = screen->findChild<StatusBanners*>();
        // The panel is asked for its menu directly, so the test needs no mouse position or popup.
        QAction* resend =
            action(screen->invitations()->invitationMenu(rowWith(invitations, "later@karoo.co.za")),
                   "Resend Invitation");
        QVERIFY(resend && resend->isEnabled());
        resend->trigger();
        // No mail server is set up: the banner says the invitation waits, not that it went.
        QVERIFY(waitFor([&] {
            // The renewal itself went through, but the text stands in the error banner because the
            // mail is still waiting.
            return banners->error() == "Invitation renewed. Queued: no mail server is set up — Set up e-mail";
        }));
        QTest::qWait(350);
        // Fetches the row again, so the menu is built from the record as the list holds it after
        // the resend and not from the earlier one.
        action(screen->invitations()->invitationMenu(rowWith(invitations, "later@karoo.co.za")),
               "Revoke Invitation")
            ->trigger();
        QVERIFY(waitFor([&] { return banners->success() == "Invitation revoked successfully"; }));
        // A revoked invitation stays in the list, in the same row, with a new status.
        QCOMPARE(column(invitations, 2).at(row), "Revoked");
        QVERIFY(!action(screen->invitations()->invitationMenu(rowWith(invitations, "later@karoo.co.za")),
                        "Revoke Invitation"));
        const auto again = server.call("POST", "/portfolios/invitations/resend",
                                       {{"token", invitationToken("later@karoo.co.za")}}, tokenOf(owner));
        QCOMPARE(again.status, 422);
    }

    // Lowered to viewer on the screen, an editor can no longer add clients.
    void aRoleChangedInTheProgramCountsAtOnce() {
        const QJsonObject editor =
            server.registerUser("ayanda@example.co.za", "Str0ng!pass", "Ayanda", "Zulu");
        server.call("POST", QStringLiteral("/portfolios/%1/invite").arg(pid),
                    {{"email", "ayanda@example.co.za"}, {"role", "editor"}}, tokenOf(owner));
        QCOMPARE(server
                     .call("POST", "/portfolios/invitations/accept",
                           {{"token", invitationToken("ayanda@example.co.za")}}, tokenOf(editor))
                     .status,
                 200);
        const QString clients = QStringLiteral("/portfolios/%1/clients").arg(pid);
        const QJsonObject client{{"first_name", "Naledi"},      {"last_name", "Khumalo"},
                                 {"email", "naledi@kos.co.za"}, {"company", "Karoo Kos"},
                                 {"address", "1 Kerk St"},      {"city", "Prince Albert"},
                                 {"state", "Western Cape"},     {"zip_code", "6930"}};
        // Shows that an editor may add a client. Without this, the 403 further down could have
        // some other cause.
        QCOMPARE(server.call("POST", clients, client, tokenOf(editor)).status, 201);
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/settings/users");
        QVERIFY(app.waitSettled());
        auto* users = child<RecordListView>(app, "membersTable");
        auto* screen = qobject_cast<UsersScreen*>(app.window().host()->currentScreen());
        // Column 1 holds the address and column 3 the role, both counted from 0; one row index
        // serves both.
        const int row = int(column(users, 1).indexOf("ayanda@example.co.za"));
        QCOMPARE(column(users, 3).at(row), "Editor");
        QCOMPARE(column(users, 3).at(column(users, 1).indexOf("thandeka@karoo.co.za")), "Owner");
        QVERIFY(!action(screen->memberMenu(rowWith(users, "thandeka@karoo.co.za")), "Viewer")); // owners stay
        save(app, "settings-users");
        QMenu* menu = screen->memberMenu(rowWith(users, "ayanda@example.co.za"));
        // The checked entry marks the member's current role.
        QVERIFY(action(menu, "Editor")->isChecked());
        action(menu, "Viewer")->trigger();
        auto* banners = screen->findChild<StatusBanners*>();
        QVERIFY(waitFor([&] { return banners->success() == "Role updated successfully"; }));
        // The same request with the same token as before now gets 403. The service thus goes by
        // the current role and not by the one held when the token was issued.
        QCOMPARE(server.call("POST", clients, client, tokenOf(editor)).status, 403);
        // the typed confirmation guards removal
        QVERIFY(waitFor([&] { return column(users, 3).at(row) == "Viewer"; }));
        action(screen->memberMenu(rowWith(users, "ayanda@example.co.za")), "Remove user")->trigger();
        // The dialog can be found as soon as trigger() returns, so it must be opened without
        // blocking; a dialog that ran its own loop would hold the test here.
        auto* dialog = app.window().findChild<QDialog*>("removeUserDialog");
        QVERIFY(dialog);
        auto* confirm = dialog->findChild<QPushButton*>("removeUser");
        // The button follows the rule tested in invitationStatusOrder: lowercase "delete" leaves
        // it disabled, and only the exact "DELETE" enables it.
        dialog->findChild<QLineEdit*>("removeConfirm")->setText("delete");
        QVERIFY(!confirm->isEnabled());
        dialog->findChild<QLineEdit*>("removeConfirm")->setText("DELETE");
        QVERIFY(confirm->isEnabled());
        confirm->click();
        QVERIFY(waitFor([&] { return banners->success() == "User removed successfully"; }));
        QVERIFY(member("ayanda@example.co.za").isEmpty());
    }

    // A link opens a member and a category; the owner's switch counts on the next request.
    void permissionsOfOneMember() {
        const QJsonObject nomsa = server.registerUser("nomsa@example.co.za", "Str0ng!pass", "Nomsa", "Dube");
        server.call("POST", QStringLiteral("/portfolios/%1/invite").arg(pid),
                    {{"email", "nomsa@example.co.za"}, {"role", "editor"}}, tokenOf(owner));
        QCOMPARE(server
                     .call("POST", "/portfolios/invitations/accept",
                           {{"token", invitationToken("nomsa@example.co.za")}}, tokenOf(nomsa))
                     .status,
                 200);
        // The permissions link names the member by user id, which comes from the registration
        // reply.
        const qint64 id = nomsa.value("user").toObject().value("id").toInteger();
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open(QStringLiteral("/settings/permissions?user=%1&tab=clientcontroller").arg(id));
        QVERIFY(app.waitSettled());
        auto& store = *app.window().context().store;
        // The member and the category named in the link are also written to the local store, as
        // strings.
        QCOMPARE(store.value("permissions.selectedUserId"), QString::number(id));
        QCOMPARE(store.value("permissions.activeTab"), "clientcontroller");
        QCOMPARE(child<QLineEdit>(app, "permissionsEmail")->text(), "nomsa@example.co.za");
        save(app, "settings-permissions");
        const QString clients = QStringLiteral("/portfolios/%1/clients").arg(pid);
        // Shows that the list was open to her before the switch, so that the 403 at the end can be
        // put down to the switch alone.
        QCOMPARE(server.call("GET", clients, {}, tokenOf(nomsa)).status, 200);
        // The object name is "allow:" followed by the permission's key, one box for each
        // permission.
        auto* allow = child<QCheckBox>(app, "allow:clientcontroller.index");
        // The box starts out ticked by her editor role, so the click below takes the permission
        // away. Were it unticked, the same click would grant it.
        QVERIFY(allow->isChecked());
        allow->click();
        auto* banners = app.window().host()->currentScreen()->findChild<StatusBanners*>();
        QVERIFY(waitFor([&] { return banners->success() == "Permission revoked successfully"; }));
        // Her token is the one from registration, so the change counts without a new sign-in.
        QCOMPARE(server.call("GET", clients, {}, tokenOf(nomsa)).status, 403);
    }

    void screenshotsInDark() {
        AppHarness app(server.baseUrl());
        // The theme has to be in the store before open(), so that the app starts in dark and no
        // switch is needed.
        app.storeValues({{"lumo-theme", "dark"}});
        app.storeSession(owner);
        app.open("/settings/users");
        QVERIFY(app.waitSettled());
        save(app, "settings-users");
        app.window().findChild<QTabWidget*>("usersTabs")->setCurrentIndex(1);
        save(app, "settings-users-invitations");
        AppHarness visitor(server.baseUrl());
        visitor.storeValues({{"lumo-theme", "dark"}});
        // The token is made up. The form for a new account is shown all the same, which is enough
        // for a picture.
        visitor.open("/accept-invite?type=new&token=abc");
        QVERIFY(visitor.waitSettled());
        save(visitor, "accept-invite-new-account");
        AppHarness dark(server.baseUrl());
        dark.storeValues({{"lumo-theme", "dark"}});
        dark.storeSession(owner);
        // Names a category but no member, unlike the link in permissionsOfOneMember.
        dark.open("/settings/permissions?tab=portfoliocontroller");
        QVERIFY(dark.waitSettled());
        save(dark, "settings-permissions");
        // Uses the visitor's app again, now without type and token, to get the plain form of the
        // same screen.
        visitor.window().context().router->navigate("/accept-invite");
        QVERIFY(visitor.waitSettled());
        save(visitor, "accept-invite");
    }
};

// Provides main() with the application object that the widgets and the window grabs need. The moc
// include has to follow the class, as it defines the members Q_OBJECT declares.
QTEST_MAIN(TeamScreensTest)
#include "test_team_screens.moc"
