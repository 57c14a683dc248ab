// The identity screens and dialogs as a user sees them on a 1366×768 laptop
// and in a 700 px wide window, light and dark: every dialog fits the screen
// with its buttons in view, and with the service stopped the members list
// says so with "Retry" instead of "No users found.". With NORVY_SCREENSHOT_DIR
// set, saves each view there for review.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "clients/ClientDialog.h"
#include "identity/CreateRoleDialog.h"
#include "identity/PortfolioDetailScreen.h"
#include "identity/PortfolioDialog.h"
#include "identity/UsersScreen.h"
#include "nav/Router.h"
#include "ui/Appearance.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QtTest>

class IdentityLooksTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject owner;
    qint64 pid = 0;

    static void save(QWidget* w, const QString& name, const QString& theme, int width) {
        steps::save(w, QStringLiteral("%1-%2-%3").arg(name, theme).arg(width));
    }

    // The dialog stays within the screen and its button bar is drawn inside it.
    static void fits(DialogFrame* d) {
        d->show();
        QTest::qWait(50);
        const int room = d->screen()->availableGeometry().height();
        QVERIFY2(d->frameGeometry().height() <= room,
                 qPrintable(QString::number(d->frameGeometry().height())));
        int shown = 0;
        for (int i = 0; i < d->buttons()->count(); ++i) {
            auto* b = qobject_cast<QPushButton*>(d->buttons()->itemAt(i)->widget());
            if (!b || !b->isVisible()) continue;
            ++shown;
            QVERIFY(d->rect().contains(QRect(b->mapTo(d, QPoint(0, 0)), b->size())));
        }
        QVERIFY(shown > 0);
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        owner = server.registerUser("zanele@ubuntu-plumbing.co.za", "Str0ng!pass", "Zanele", "Khoza");
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QString token = owner.value("tokens").toObject().value("access_token").toString();
        server.call("PATCH", QStringLiteral("/portfolios/%1").arg(pid),
                    {{"name", "Ubuntu Plumbing & Electrical"},
                     {"trading_name", "Ubuntu Plumbing & Electrical"},
                     {"phone_number", "+27 11 555 0142"},
                     {"email", "accounts@ubuntu-plumbing.co.za"},
                     {"address_street", "12 Vilakazi Street"},
                     {"address_city", "Soweto"},
                     {"address_province", "Gauteng"},
                     {"address_postal_code", "1804"}},
                    token);
        server.call("POST", QStringLiteral("/portfolios/%1/roles").arg(pid),
                    {{"name", "Bookkeeper"}, {"description", "Invoices, payments and the books"}}, token);
        server.call("POST", QStringLiteral("/portfolios/%1/invite").arg(pid),
                    {{"email", "sipho.ndlovu@ubuntu-plumbing.co.za"}, {"role", "editor"}}, token);
    }

    void views_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("width");
        for (const char* theme : {"light", "dark"})
            for (const int width : {1366, 700})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(theme).arg(width)))
                    << QString(theme) << width;
    }
    void views() {
        QFETCH(QString, theme);
        QFETCH(int, width);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(owner);
        AppWindow& w = app.open("/settings/users");
        w.resize(width, 768);
        QVERIFY(app.waitSettled());
        save(&w, "settings-users", theme, width);
        w.findChild<QTabWidget*>("usersTabs")->setCurrentIndex(1);
        save(&w, "settings-users-invitations", theme, width);
        for (const char* path : {"/settings/roles", "/settings/permissions"}) {
            w.context().router->navigate(path);
            QVERIFY(app.waitSettled());
            save(&w, QString(path).mid(10), theme, width);
        }
        w.context().router->navigate(QStringLiteral("/portfolios/%1").arg(pid));
        QVERIFY(app.waitSettled());
        save(&w, "portfolio-detail", theme, width);

        auto* edit = qobject_cast<PortfolioDetailScreen*>(w.host()->currentScreen())->openEdit();
        edit->resize(std::min(600, width - 40), edit->height());
        for (int step = 1; step <= 4; ++step) {
            fits(edit);
            save(edit, QStringLiteral("portfolio-edit-step-%1").arg(step), theme, width);
            edit->next();
        }
        edit->setField("email", "not an address"); // an error beside its field, on the step it belongs to
        edit->submit();
        QCOMPARE(edit->step(), 2);
        save(edit, "portfolio-edit-error", theme, width);
        edit->reject();

        PortfolioDialog create(w.context(), PortfolioDialog::Mode::Create, {}, &w);
        fits(&create);
        save(&create, "portfolio-create", theme, width);
        ClientDialog client(w.context(), ClientDialog::Mode::Create, {}, &w);
        fits(&client);
        save(&client, "client-create", theme, width);
        CreateRoleDialog role(w.context(), {"clientcontroller.index", "invoicecontroller.index"}, {}, &w);
        fits(&role);
        save(&role, "role-create", theme, width);
    }

    // Last: with the service gone, the lists say they could not load.
    void serviceStopped() {
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", "light"}});
        app.storeSession(owner);
        AppWindow& w = app.open("/settings/users");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        server.stop();
        auto* users = qobject_cast<UsersScreen*>(w.host()->currentScreen());
        users->members()->reload();
        QTRY_VERIFY_WITH_TIMEOUT(users->members()->hasFailed(), 35000);
        QVERIFY(users->members()->state()->isError());
        QVERIFY(users->members()->stateText() != "No users found.");
        QCOMPARE(w.findChild<QTabWidget*>("usersTabs")->tabText(0), QString("Active Users (—)"));
        save(&w, "settings-users-stopped", "light", 1366);

        // Saving a new portfolio says why it failed, and the dialog can be used again.
        PortfolioDialog create(w.context(), PortfolioDialog::Mode::Create, {}, &w);
        for (const auto& [field, value] : QList<QPair<QString, QString>>{{"name", "Karoo Kos"},
                                                                         {"industry", "Retail"},
                                                                         {"phone_number", "+27 23 555 0199"},
                                                                         {"email", "hello@karookos.co.za"},
                                                                         {"address_street", "1 Kerk Street"},
                                                                         {"address_city", "Prince Albert"},
                                                                         {"address_province", "Western Cape"},
                                                                         {"address_postal_code", "6930"}})
            create.setField(field, value);
        create.show();
        create.submit();
        QTRY_VERIFY_WITH_TIMEOUT(!create.error().isEmpty(), 35000);
        QVERIFY(!create.isBusy());
        save(&create, "portfolio-create-stopped", "light", 1366);
    }
};

int main(int argc, char** argv) {
    // A laptop screen for the offscreen platform, so "fits" means 1366×768.
    QTemporaryFile screen(QDir::tempPath() + "/screenXXXXXX.json");
    if (!screen.open()) return 1;
    screen.write(R"({"screens":[{"name":"laptop","x":0,"y":0,"width":1366,"height":768,"dpi":96,"dpr":1}]})");
    screen.flush();
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.fileName()).toUtf8());
    QApplication a(argc, argv);
    IdentityLooksTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_identity_looks.moc"
