// The roles screen against the real service: a role made from a template with
// its permissions, a switch and a searched bulk change reaching the service,
// deleting, assigning a role to a member, and what a non-manager may touch.
// With NORVY_SCREENSHOT_DIR set, saves the screen there, light and dark.
#include "AppHarness.h"
#include "RoleTemplates.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "identity/RolesScreen.h"
#include "identity/TeamRules.h"
#include "ui/Appearance.h"
#include "ui/StatusBanners.h"

#include "ui/ConfirmDialog.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBox>

#include <QtTest>

using namespace steps;

// The tests share one owner and one portfolio, both made in initTestCase along with the
// "Bookkeeper" role that later tests select and assign. The helpers ask the service directly, so a
// test can act through the screen and then check what was really stored. Roles and members left by
// one test stay for the next, so a new test must not upset the names and counts the others rely
// on.
class RolesScreenTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    // The owner's sign-up payload. The helpers take their token from it, so they work once
    // initTestCase has filled it and pid.
    QJsonObject owner;
    qint64 pid = 0;

    // The tail goes in with the second arg(), after the id, so a percent mark in it is not taken
    // for a placeholder. With pid 7, "/roles" gives "/portfolios/7/roles".
    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }

    QJsonArray roles() {
        return server.call("GET", path("/roles"), {}, tokenOf(owner))
            .body.value("data")
            .toObject()
            .value("roles")
            .toArray();
    }
    // Returns 0 when no role has the name. assignAndDelete uses that as the sign that a role is
    // gone, and roleFromTemplate requires more than 0 as proof that one was made.
    qint64 roleId(const QString& name) {
        for (const QJsonValue& v : roles())
            if (v.toObject().value("name").toString() == name) return v.toObject().value("id").toInteger();
        return 0;
    }
    // Makes a new request on each call, so it can be polled inside waitFor. The reply is reduced
    // to its allowed keys by the same function that allowedEntries tests on its own.
    QSet<QString> allowed(qint64 role) {
        const auto r =
            server.call("GET", path(QStringLiteral("/roles/%1/permissions").arg(role)), {}, tokenOf(owner));
        return team_rules::allowedKeys(r.body.value("data").toObject().value("items").toArray());
    }
    QStringList definitionKeys() {
        QStringList keys;
        const auto r = server.call("GET", path("/permissions/definitions"), {}, tokenOf(owner));
        for (const QJsonValue& v : r.body.value("data").toObject().value("items").toArray())
            keys << v.toObject().value("key").toString();
        return keys;
    }
    // A second member, joined through an invitation with the given member role.
    QJsonObject join(const QString& email, const QString& memberRole) {
        // The order matters: the owner invites, the token is read from the owner's list of
        // invitations, and then the person signs up with the invited address and accepts under
        // their own token.
        server.call("POST", path("/invite"), {{"email", email}, {"role", memberRole}}, tokenOf(owner));
        QString token;
        for (const QJsonValue& v :
             server.call("GET", path("/invitations"), {}, tokenOf(owner)).body.value("data").toArray())
            if (v.toObject().value("email").toString() == email)
                token = v.toObject().value("token").toString();
        const QJsonObject user = server.registerUser(email, "Str0ng!pass", "Lerato", "Khumalo");
        server.call("POST", "/portfolios/invitations/accept", {{"token", token}}, tokenOf(user));
        // This is still the sign-up payload, so its "portfolio" is not the shared one. A caller
        // that wants a session in the shared portfolio has to replace that entry, as
        // assignAndDelete does.
        return user;
    }

    void save(AppHarness& app, const QString& name) {
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        // Lets the window finish painting before it is grabbed. The wait comes after the early
        // return, so runs without screenshots do not pay for it.
        QTest::qWait(250);
        QDir().mkpath(dir);
        // The theme is part of the file name, so light and dark pictures of one screen do not
        // overwrite each other.
        app.window().grab().toImage().save(
            QDir(dir).filePath(name + "-" + app.window().context().appearance->theme() + ".png"));
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        owner = server.registerUser("ayanda@umhlanga-interiors.co.za", "Str0ng!pass", "Ayanda", "Dube");
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        server.call("POST", path("/roles"),
                    {{"name", "Bookkeeper"}, {"description", "Invoices and the books"}}, tokenOf(owner));
    }

    void allowedEntries_data() {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("plain keys") << R"(["a.b","c.d"])" << QStringList{"a.b", "c.d"};
        // Of the "allowed" values, "1", 1, true and "true" count, while 0 and "yes" do not. An
        // entry without a key gets one from its controller and method: "x" and "y" give "x.y".
        QTest::newRow("allowed forms")
            << R"([{"key":"a.one","allowed":"1"},{"key":"a.two","allowed":0},{"key":"a.three","allowed":true},
                                             {"key":"a.four","allowed":"true"},{"key":"a.five","allowed":"yes"},{"controller":"x","method":"y","allowed":1}])"
            << QStringList{"a.one", "a.three", "a.four", "x.y"};
    }
    void allowedEntries() {
        QFETCH(QString, entries);
        QFETCH(QStringList, keys);
        const QSet<QString> got = team_rules::allowedKeys(QJsonDocument::fromJson(entries.toUtf8()).array());
        // Compared as sets, because the order of the keys carries no meaning.
        QCOMPARE(got, QSet<QString>(keys.begin(), keys.end()));
    }

    // A pattern matches a key that equals it or continues it after a dot, whatever the case. So
    // "clientcontroller.index" takes "clientcontroller.index.extra" but not
    // "clientcontroller.indexall", and "invoicecontroller" takes "invoicecontroller.store" but not
    // "invoicecontrollerx.index". The result follows the order of the patterns and, within one
    // pattern, that of the keys, which is why "invoicecontroller.store" moves from first to last.
    void templatePatterns() {
        const role_templates::Template t{"t", "T", "", {"clientcontroller.index", "invoicecontroller"}};
        const QStringList keys = {"invoicecontroller.store", "clientcontroller.indexall",
                                  "clientcontroller.index",  "clientcontroller.index.extra",
                                  "ClientController.Index",  "invoicecontrollerx.index"};
        QCOMPARE(role_templates::keysFor(t, keys),
                 QStringList({"clientcontroller.index", "clientcontroller.index.extra",
                              "ClientController.Index", "invoicecontroller.store"}));
    }

    // From the "Accountant" template: the role is made with exactly the template's keys.
    void roleFromTemplate() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/settings/roles");
        QVERIFY(app.waitSettled());
        // The button for a known role shows that the roles have arrived, which waitSettled alone
        // is not relied on for.
        QVERIFY(waitFor([&] { return child<QPushButton>(app, "selectRole:Bookkeeper"); }));
        save(app, "settings-roles");
        child<QPushButton>(app, "newRole")->click();
        auto* dialog = app.window().findChild<QDialog*>("createRoleDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        dialog->findChild<QPushButton*>("template:accountant")->click();
        auto* name = dialog->findChild<QLineEdit*>("roleName");
        QCOMPARE(name->text(), "Accountant");
        QTRY_VERIFY(name->isVisible());
        save(app, "settings-roles-create");
        QPushButton* create = buttonWithText(dialog, "Create Role");
        QVERIFY(create && create->isEnabled());
        // The dialog may be deleted as it closes. QPointer turns null then, where a plain pointer
        // would dangle in the wait below.
        QPointer<QDialog> open(dialog);
        create->click();
        QVERIFY(waitFor([&] { return open.isNull() || !open->isVisible(); }, 60000));
        const qint64 id = roleId("Accountant");
        QVERIFY(id > 0);
        // Worked out from the service's present definitions, so the test does not need its own
        // list of keys to keep up to date.
        const QStringList expected =
            role_templates::keysFor(role_templates::byId("accountant"), definitionKeys());
        // Without this, a template that matched nothing would compare equal to a role with no
        // permissions.
        QVERIFY(!expected.isEmpty());
        // Read once, without polling: the grants must all have reached the service by the time the
        // dialog closes.
        QCOMPARE(allowed(id), QSet<QString>(expected.begin(), expected.end()));
        QVERIFY(waitFor([&] { return child<StatusBanners>(app, {})->findChild<QLabel*>() != nullptr; }));

        // One switch off reaches the service.
        const QString key = expected.first();
        // The switch must be there, on and enabled before the click, since clicking a disabled one
        // does nothing.
        QVERIFY(waitFor([&] {
            auto* sw = child<QCheckBox>(app, "rolePermission:" + key);
            return sw && sw->isChecked() && sw->isEnabled();
        }));
        child<QCheckBox>(app, "rolePermission:" + key)->click();
        QVERIFY(waitFor([&] { return !allowed(id).contains(key); }));
        save(app, "settings-roles-permissions");
    }

    // "Select All" with a search grants only what the search shows.
    void searchedBulkChange() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/settings/roles");
        QVERIFY(app.waitSettled());
        const qint64 id = roleId("Bookkeeper");
        QVERIFY(waitFor([&] { return child<QPushButton>(app, "selectRole:Bookkeeper"); }));
        child<QPushButton>(app, "selectRole:Bookkeeper")->click();
        // The sections fill after the role is selected. Searching earlier would leave "Select All"
        // nothing to work on.
        QVERIFY(waitFor([&] { return child<QToolBox>(app, "permissionSections")->count() > 0; }));
        child<QLineEdit>(app, "permissionSearch")->setText("invoice");
        QPushButton* selectAll = buttonWithText(screen(app), "Select All");
        QVERIFY(selectAll && selectAll->isEnabled());
        selectAll->click();
        // The button is disabled while the change is sent, so its being enabled again marks the
        // end. The wait is long because a bulk change can touch many permissions.
        QVERIFY(waitFor([&] { return selectAll->isEnabled(); }, 60000));
        const QSet<QString> granted = allowed(id);
        // The loop at the end would pass on an empty set, so at least one grant is required first.
        QVERIFY(!granted.isEmpty());
        // The search also looks at descriptions, so a granted key without "invoice" in it is still
        // right when its description has the word. Descriptions are lowercased here to match
        // whatever their case.
        QHash<QString, QString> descriptions;
        for (const QJsonValue& v : server.call("GET", path("/permissions/definitions"), {}, tokenOf(owner))
                                       .body.value("data")
                                       .toObject()
                                       .value("items")
                                       .toArray())
            descriptions.insert(v.toObject().value("key").toString(),
                                v.toObject().value("description").toString().toLower());
        for (const QString& k : granted)
            QVERIFY2(k.contains("invoice") || descriptions.value(k).contains("invoice"), qPrintable(k));
    }

    void assignAndDelete() {
        const QJsonObject lerato = join("lerato@umhlanga-interiors.co.za", "editor");
        const qint64 leratoId = lerato.value("user").toObject().value("id").toInteger();
        server.call("POST", path("/roles"), {{"name", "Temporary"}}, tokenOf(owner));
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/settings/roles");
        QVERIFY(app.waitSettled());
        // Two users are the owner and the member just joined, so another test that adds a member
        // before this one would break the count. Roles are only given a lower bound, because
        // earlier tests may have left some.
        QVERIFY(waitFor([&] {
            return child<QComboBox>(app, "assignUser")->count() == 2 &&
                   child<QComboBox>(app, "assignRole")->count() >= 2;
        }));
        child<QTabWidget>(app, "rolesTabs")->setCurrentIndex(1);
        auto* user = child<QComboBox>(app, "assignUser");
        // Picked by the id stored with the entry, not by the shown name, which need not be unique.
        user->setCurrentIndex(user->findData(leratoId));
        auto* role = child<QComboBox>(app, "assignRole");
        role->setCurrentIndex(role->findText("Bookkeeper"));
        save(app, "settings-roles-assign");
        QPushButton* assign = buttonWithText(screen(app), "Assign");
        QVERIFY(assign);
        assign->click();
        // Gives the member's role id as the service has it, or -1 when the member is not listed.
        // The -1 is written as qint64 because all returns of a lambda without a declared type must
        // agree.
        const auto assigned = [&] {
            for (const QJsonValue& v : server.call("GET", path("/users"), {}, tokenOf(owner))
                                           .body.value("data")
                                           .toObject()
                                           .value("users")
                                           .toArray())
                if (v.toObject().value("id").toInteger() == leratoId)
                    return v.toObject().value("role_id").toInteger();
            return qint64(-1);
        };
        QVERIFY(waitFor([&] { return assigned() == roleId("Bookkeeper"); }));

        child<QTabWidget>(app, "rolesTabs")->setCurrentIndex(0);
        QVERIFY(waitFor([&] { return child<QPushButton>(app, "deleteRole:Temporary"); }));
        child<QPushButton>(app, "deleteRole:Temporary")->click();
        ConfirmDialog* asked = nullptr;
        QVERIFY(waitFor([&] { return (asked = app.window().findChild<ConfirmDialog*>()) != nullptr; }));
        asked->confirmButton()->click();
        // Waits for both sides: the role is gone from the service, and the screen has dropped its
        // button.
        QVERIFY(waitFor(
            [&] { return roleId("Temporary") == 0 && !child<QPushButton>(app, "deleteRole:Temporary"); }));

        // An editor sees the roles but may change nothing.
        AppHarness editor(server.baseUrl());
        // Puts the shared portfolio, with the editor role, in place of the one from sign-up, so
        // this second app opens as a non-manager of the owner's portfolio.
        QJsonObject inShared = lerato;
        inShared["portfolio"] =
            QJsonObject{{"id", pid}, {"role", "editor"}, {"trading_name", "Umhlanga Interiors"}};
        editor.storeSession(inShared);
        editor.open("/settings/roles");
        QVERIFY(editor.waitSettled());
        // The two controls are withheld differently: the "new role" button exists but is hidden,
        // while a role's delete button is not there at all.
        QVERIFY(!child<QPushButton>(editor, "newRole")->isVisible());
        QVERIFY(!child<QPushButton>(editor, "deleteRole:Bookkeeper"));
    }
};

QTEST_MAIN(RolesScreenTest)
#include "test_roles_screen.moc"
