// The signed-in frame: stored preferences, sidebar groups, the admin entry,
// the notification badge, narrow windows and the permission notice.
#include "AppHarness.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "core/LocalStore.h"
#include "frame/GuidesScreen.h"
#include "frame/Header.h"
#include "frame/Navigation.h"
#include "frame/Sidebar.h"
#include "frame/SignedInFrame.h"
#include "nav/Router.h"
#include "service/PortfolioOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/Notices.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class FrameTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject owner;

    AppWindow& openWith(AppHarness& app, const QHash<QString, QString>& stored, const QString& path,
                        const QJsonObject& session = {}) {
        app.storeValues(stored);
        app.storeSession(session.isEmpty() ? owner : session);
        AppWindow& w = app.open(path);
        [&] { QVERIFY(app.waitSettled()); }();
        return w;
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        owner = server.registerUser("frame@example.co.za");
    }

    void storedSidebarState_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("nothing stored") << "" << true;
        QTest::newRow("open") << "open" << true;
        QTest::newRow("collapsed") << "collapsed" << false;
        QTest::newRow("anything else") << "closed" << false;
    }
    void storedSidebarState() {
        QFETCH(QString, stored);
        QFETCH(bool, expanded);
        AppHarness app(server.baseUrl());
        AppWindow& w = openWith(app,
                                stored.isEmpty() ? QHash<QString, QString>{}
                                                 : QHash<QString, QString>{{"sidebar-state", stored}},
                                "/dashboard");
        QCOMPARE(w.frame()->sidebar()->isExpanded(), expanded);
        QCOMPARE(w.frame()->sidebar()->width(),
                 expanded ? Sidebar::kExpandedWidth : Sidebar::kCollapsedWidth);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(w.frame()->sidebar()->isExpanded(), !expanded);
        QCOMPARE(w.context().store->value("sidebar-state"), QString(expanded ? "collapsed" : "open"));
    }

    void storedPreferencesWithUnknownValues_data() {
        QTest::addColumn<bool>("platformDark");
        QTest::newRow("dark platform") << true;
        QTest::newRow("light platform") << false;
    }
    void storedPreferencesWithUnknownValues() {
        QFETCH(bool, platformDark);
        // The platform theme's palette, as a desktop in dark or light mode hands it over.
        QPalette platform;
        platform.setColor(QPalette::Window, platformDark ? QColor("#1e1e1e") : QColor("#f6f6f6"));
        platform.setColor(QPalette::WindowText, platformDark ? QColor("#f0f0f0") : QColor("#202020"));
        QGuiApplication::setPalette(platform);
        AppHarness app(server.baseUrl());
        AppWindow& w = openWith(app,
                                {{"plimor.layout-mode", "accountant"},
                                 {"lumo-theme", "blue"},
                                 {"lumo-font-preference", "comic-sans"},
                                 {"lumo-compact-mode", "yes"}},
                                "/dashboard");
        Appearance* a = w.context().appearance;
        QCOMPARE(a->layoutMode(), QString("default"));
        QCOMPARE(w.context().store->value("plimor.layout-mode"), QString("default"));
        QCOMPARE(a->theme(), QString(platformDark ? "dark" : "light"));    // the platform decides
        QCOMPARE(w.context().store->value("lumo-theme"), QString("blue")); // ignored, not rewritten
        QCOMPARE(a->fontPreference(), QString("stack-sans-headline"));
        QVERIFY(!a->compactMode());
        a->toggleTheme();
        QCOMPARE(w.context().store->value("lumo-theme"), QString(platformDark ? "light" : "dark"));
        QCOMPARE(a->theme(), w.context().store->value("lumo-theme"));
    }

    void openingOneGroupClosesTheOther() {
        AppHarness app(server.baseUrl());
        AppWindow& w = openWith(app, {}, "/bookkeeping/accounts");
        Sidebar* s = w.frame()->sidebar();
        QVERIFY(s->isGroupOpen("bookkeeping"));
        s->clickGroup("payroll");
        QVERIFY(s->isGroupOpen("payroll"));
        QVERIFY(!s->isGroupOpen("bookkeeping"));
        // a collapsed sidebar expands and opens the group clicked
        s->setExpanded(false);
        s->clickGroup("reports");
        QVERIFY(s->isExpanded());
        QVERIFY(s->isGroupOpen("reports"));
    }

    void payrollAnalyticsOpensBothGroups() {
        AppHarness app(server.baseUrl());
        AppWindow& w = openWith(app, {}, "/reports/payroll");
        QVERIFY(w.frame()->sidebar()->isGroupOpen("payroll"));
        QVERIFY(w.frame()->sidebar()->isGroupOpen("reports"));
        QVERIFY(w.frame()->sidebar()->entryTitles().contains("Payroll › Payroll Analytics"));
    }

    void invoicingAndSettingsFollowTheLocation() {
        navigation::SidebarState state("/billing", true);
        QVERIFY(state.isOpen("invoicing"));
        state.toggle("documents");
        state.locationChanged("/settings/roles");
        QVERIFY(state.isOpen("settings"));
        QVERIFY(!state.isOpen("invoicing"));
        QVERIFY(state.isOpen("documents")); // the others keep their state
    }

    void adminEntryFollowsTheGlobalRole() {
        AppHarness app(server.baseUrl());
        AppWindow& w = openWith(app, {}, "/dashboard");
        QCOMPARE(w.context().session->portfolio().value("role").toString(), "owner");
        QVERIFY(
            !w.frame()->sidebar()->entryTitles().contains("Admin")); // a portfolio owner, global role member
        w.context().session->patchLocalUser({{"global_role", "owner"}});
        QVERIFY(w.frame()->sidebar()->entryTitles().contains("Admin"));
    }

    void badge_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("nine") << 9 << "9";
        QTest::newRow("ten") << 10 << "9+";
    }
    void badge() {
        QFETCH(int, count);
        QFETCH(QString, text);
        AppHarness app(server.baseUrl());
        AppWindow& w = openWith(app, {}, "/dashboard");
        w.frame()->header()->setUnreadCount(count);
        QCOMPARE(w.frame()->header()->badgeText(), text);
    }

    void narrowWindowSlidesThePanelIn() {
        AppHarness app(server.baseUrl());
        AppWindow& w = openWith(app, {}, "/dashboard");
        w.resize(700, 800);
        QTRY_VERIFY(w.frame()->isNarrow());
        QVERIFY(!w.frame()->sidebar()->isVisible());
        w.frame()->openPanel();
        QVERIFY(w.frame()->isPanelOpen());
        w.context().router->navigate("/tasks");
        QVERIFY(!w.frame()->isPanelOpen()); // closed on every change of location
    }

    void bareScreens_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("bare");
        QTest::newRow("sign-in, visitor") << "/login" << false << true;
        QTest::newRow("reset, visitor") << "/reset-password" << false << true;
        QTest::newRow("public payment") << "/public/payment/complete" << true << true;
        QTest::newRow("quote answer") << "/quotes/respond" << false << false;
        QTest::newRow("dashboard") << "/dashboard" << true << false;
    }
    void bareScreens() {
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        QFETCH(bool, bare);
        QCOMPARE(SignedInFrame::bareAt(path, signedIn), bare);
    }

    // The header's items never overlap, and all fit inside the header, at any
    // width, with a long portfolio name in an expanded sidebar.
    void headerItemsFitTheWidth_data() {
        QTest::addColumn<int>("width");
        for (int width : {700, 780, 820, 1024, 1366})
            QTest::newRow(qPrintable(QString::number(width))) << width;
    }
    void headerItemsFitTheWidth() {
        QFETCH(int, width);
        const QString name = "Ubuntu Plumbing & Electrical Contractors (Pty) Ltd";
        QJsonObject session = owner;
        QJsonObject portfolio = session.value("portfolio").toObject();
        server.call("PATCH", QStringLiteral("/portfolios/%1").arg(portfolio.value("id").toInteger()),
                    {{"name", name}, {"trading_name", name}},
                    owner.value("tokens").toObject().value("access_token").toString());
        portfolio.insert("name", name);
        portfolio.insert("trading_name", name);
        session.insert("portfolio", portfolio);
        AppHarness app(server.baseUrl());
        AppWindow& w = openWith(app, {}, "/dashboard", session);
        w.resize(width, 800);
        w.show();
        QTest::qWait(50);
        Header* header = w.frame()->header();
        QList<QWidget*> items;
        for (QWidget* child : header->findChildren<QWidget*>())
            if (child->isVisible() && child->parentWidget()->parentWidget() == header) items << child;
        std::sort(items.begin(), items.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        QVERIFY(items.size() >= 6);
        for (int i = 0; i < items.size(); ++i) {
            const QRect r(items[i]->mapTo(header, QPoint(0, 0)), items[i]->size());
            QVERIFY2(header->rect().contains(r), qPrintable(items[i]->objectName() + " is cut off"));
            QVERIFY2(r.width() >= items[i]->minimumSizeHint().width() || qobject_cast<QLineEdit*>(items[i]),
                     qPrintable(items[i]->objectName() + " is squeezed"));
            if (i > 0)
                QVERIFY2(items[i - 1]->geometry().right() < items[i]->x(),
                         qPrintable(items[i - 1]->objectName() + " overlaps " + items[i]->objectName()));
        }
        if (const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR"); !dir.isEmpty())
            w.grab().save(QStringLiteral("%1/header-%2.png").arg(dir).arg(width));
        auto* switcher = header->findChild<QPushButton*>("switcher");
        QVERIFY(switcher->toolTip().startsWith("Ubuntu Plumbing & Electrical"));
        if (width >= 1366) QVERIFY(switcher->text().contains("Ubuntu Plumbing && Electrical"));
    }

    // The sign-in screen is drawn without the frame's parts; a visitor on a
    // public screen drawn in the frame sees no signed-in controls.
    void visitorHeaderOffersOnlyTheWaysIn() {
        AppHarness app(server.baseUrl());
        AppWindow& w = app.open("/login");
        QVERIFY(app.waitSettled());
        QVERIFY(!w.frame()->header());
        QVERIFY(!w.frame()->sidebar());
        w.context().router->navigate("/quotes/respond?token=unknown");
        QVERIFY(app.waitSettled());
        QVERIFY(!w.frame()->isBare());
        QVERIFY(!w.frame()->sidebar() || !w.frame()->sidebar()->isVisible());
        Header* header = w.frame()->header();
        QVERIFY(header && header->isVisible());
        for (const char* name : {"addButton", "global-search-input", "switcher", "userMenu", "logoutButton"})
            QVERIFY2(!header->findChild<QWidget*>(name) || !header->findChild<QWidget*>(name)->isVisible(),
                     name);
        auto* signIn = header->findChild<QPushButton*>("signInButton");
        QVERIFY(signIn && signIn->isVisible());
        signIn->click();
        QCOMPARE(w.context().router->current().path, QString("/login"));
        QVERIFY(w.frame()->isBare());
    }

    void refusedCallShowsTheNotice() {
        const qint64 pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QString ownerToken = owner.value("tokens").toObject().value("access_token").toString();
        server.call("POST", QStringLiteral("/portfolios/%1/invite").arg(pid),
                    {{"email", "view@example.co.za"}, {"role", "viewer"}}, ownerToken);
        QString token;
        for (const QJsonValue& v :
             server.call("GET", QStringLiteral("/portfolios/%1/invitations").arg(pid), {}, ownerToken)
                 .body.value("data")
                 .toArray())
            if (v.toObject().value("email") == "view@example.co.za")
                token = v.toObject().value("token").toString();
        server.call(
            "POST", "/portfolios/invitations/accept",
            {{"token", token}, {"first_name", "Vee"}, {"last_name", "Ewer"}, {"password", "Str0ng!pass"}});
        const QJsonObject viewer =
            server.call("POST", "/auth/login", {{"email", "view@example.co.za"}, {"password", "Str0ng!pass"}})
                .body.value("data")
                .toObject();
        QCOMPARE(viewer.value("portfolio").toObject().value("role").toString(), "viewer");
        AppHarness app(server.baseUrl());
        AppWindow& w = openWith(app, {}, "/dashboard", viewer);
        int status = 0;
        portfolio_ops::updatePortfolio(*w.context().service, pid, {{"name", "Taken over"}}, nullptr,
                                       [&](const Reply& r) { status = r.ok ? 200 : -1; });
        QTRY_VERIFY(status != 0);
        QTRY_COMPARE(w.context().notices->titledText(),
                     QString("Insufficient permissions\nMissing permission: portfoliocontroller.update"));
    }

    void guidesSearch_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("everything") << ""
                                    << ""
                                    << QStringList{"How to Add Customers", "How to Create Invoices",
                                                   "How to Generate & Sign Contracts",
                                                   "How to Create Payslips", "How to Add Employees"};
        QTest::newRow("a tag, any case") << "CRM"
                                         << "" << QStringList{"How to Add Customers"};
        QTest::newRow("a learning point") << "signed pdfs"
                                          << "" << QStringList{"How to Generate & Sign Contracts"};
        QTest::newRow("category and search") << "invoices"
                                             << "Customer Management" << QStringList{};
        QTest::newRow("category only") << ""
                                       << "Employee Management" << QStringList{"How to Add Employees"};
    }
    void guidesSearch() {
        QFETCH(QString, search);
        QFETCH(QString, category);
        QFETCH(QStringList, titles);
        AppHarness app(server.baseUrl());
        AppWindow& w = openWith(app, {}, "/guides");
        auto* screen = qobject_cast<GuidesScreen*>(w.host()->currentScreen());
        QVERIFY(screen);
        screen->setSearch(search);
        screen->setCategory(category);
        QCOMPARE(screen->shownTitles(), titles);
    }

    void missingPermissionText_data() {
        QTest::addColumn<QJsonObject>("refusal");
        QTest::addColumn<QString>("text");
        QTest::newRow("list") << QJsonObject{{"errors", QJsonObject{{"required_permissions",
                                                                     QJsonArray{"a.b", "c.d"}}}}}
                              << "Missing permission: a.b, c.d";
        QTest::newRow("single") << QJsonObject{{"errors", QJsonObject{{"required_permissions", "a.b"}}}}
                                << "Missing permission: a.b";
        QTest::newRow("none") << QJsonObject{{"message", "Insufficient permissions"}}
                              << "You don't have permission to perform this action.";
    }
    void missingPermissionText() {
        QFETCH(QJsonObject, refusal);
        QFETCH(QString, text);
        QCOMPARE(SignedInFrame::missingPermissionText(refusal), text);
    }
};

QTEST_MAIN(FrameTest)
#include "test_frame.moc"
