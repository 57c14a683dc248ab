// The getting-started and automation screens against the real service: the set-up check's items
// with their links, the schedule saved with its day and read back as the service resolved it,
// the save held without a day, the log of executions, and the checklist mode when the service is
// gone. With NORVY_SCREENSHOT_DIR set, saves the screens.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "nav/Router.h"
#include "payroll/automation/PayrollAutomationScreen.h"
#include "payroll/automation/PayrollGettingStartedScreen.h"
#include "payroll/runs/AutoPayrollCard.h"
#include "payroll/runs/PayrollRunsScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace steps;

class PayrollAutomationScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject payload;
    qint64 pid = 0;

    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail), body,
                           tokenOf(payload));
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start({"--clock", "2026-05-10T08:00:00Z"}));
        payload = server.registerUser("payroll@karoo.co.za", "Str0ng!pass", "Thandi", "Nkosi");
        pid = payload.value("portfolio").toObject().value("id").toInteger();
        QCOMPARE(call("POST", "/employees",
                      {{"first_name", "Sipho"},
                       {"last_name", "Dlamini"},
                       {"email", "sipho@karoo.co.za"},
                       {"phone", "+27821234567"},
                       {"position", "Technician"},
                       {"department", "Operations"},
                       {"hire_date", "2025-03-01"},
                       {"salary", 17500}})
                     .status,
                 201);
    }

    void gettingStartedNamesWhatIsMissing() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/payroll/getting-started");
        QVERIFY(app.waitSettled());
        auto* s = screen<PayrollGettingStartedScreen>(app);
        QVERIFY(s);
        QVERIFY(waitFor([&] { return s->isReady(); }));
        QCOMPARE(s->badge()->text(), "Needs Attention");
        QVERIFY(s->summary()->text().endsWith("setup items need attention."));
        QStringList texts;
        for (QLabel* l : s->items()->findChildren<QLabel*>())
            texts << l->text();
        QVERIFY2(texts.contains("• 1 active employee has no tax number."), qPrintable(texts.join('|')));
        QVERIFY(texts.size() <= 6);
        save(s, "payroll-getting-started");
        QPushButton* fix = buttonWithText(s->items(), "Fix");
        QVERIFY(fix);
        fix->click();
        QVERIFY(
            waitFor([&] { return app.window().context().router->current().path == "/payroll/employees"; }));
    }

    void scheduleIsSavedAndResolved() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/payroll/automation");
        QVERIFY(app.waitSettled());
        auto* s = screen<PayrollAutomationScreen>(app);
        QVERIFY(s);
        QVERIFY(waitFor([&] { return s->isReady(); }));
        QVERIFY(!s->enabled()->isChecked());
        QVERIFY(s->actor()->isEnabled());
        QCOMPARE(s->actor()->itemText(0), "Owner Default");
        QCOMPARE(s->actor()->itemText(1), "Thandi Nkosi (owner)");
        s->enabled()->setChecked(true);
        QVERIFY(!s->save()->isEnabled());
        QVERIFY(s->dayError()->isVisible());
        s->day()->setText("31");
        QVERIFY(s->save()->isEnabled());
        QCOMPARE(child<QLabel>(app, "autoRunOrdinal")->text(), "31st day of each month");
        s->payDay()->setText("25");
        s->payeReference()->setText("7123456787");
        s->save()->click();
        // The service's clock says 10 May 2026: the 31st of May is the next run.
        QVERIFY(waitFor([&] { return s->nextRun()->text().endsWith("Sunday, 31 May 2026"); }));
        const QJsonObject stored = call("GET", "/settings/payroll").record("settings");
        QCOMPARE(stored.value("payroll_auto_run_day_of_month").toInt(), 31);
        QCOMPARE(stored.value("payroll_auto_run_enabled").toBool(), true);
        QCOMPARE(stored.value("payroll_pay_day").toInt(), 25);
        QCOMPARE(stored.value("paye_reference").toString(), "7123456787");
        // A reference whose check digit is wrong is refused; what was stored stays.
        QVERIFY(
            waitFor([&] { return s->save()->isEnabled() && s->payeReference()->text() == "7123456787"; }));
        s->payeReference()->setText("7123456788");
        s->save()->click();
        QVERIFY(waitFor([&] { return s->save()->isEnabled(); }));
        QTest::qWait(200);
        QCOMPARE(call("GET", "/settings/payroll").record("settings").value("paye_reference").toString(),
                 "7123456787");
        save(s, "payroll-automation");
    }

    void logShowsExecutions() {
        QProcess p;
        p.setProcessEnvironment(server.process().processEnvironment());
        p.start(NORVY_SERVER_BIN,
                {"--database", server.databasePath(), "--auto-payroll-at", "2026-05-31T06:00:00Z"});
        QVERIFY(p.waitForFinished(30000));
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/payroll/automation");
        QVERIFY(app.waitSettled());
        auto* s = screen<PayrollAutomationScreen>(app);
        QVERIFY(waitFor([&] { return s->isReady() && s->logRows()->count() == 1; }));
        QStringList texts;
        for (QLabel* l : s->findChildren<QLabel*>("badge"))
            texts << l->text();
        QVERIFY2(texts.contains("success"), qPrintable(texts.join('|')));
        save(s, "payroll-automation-log");

        // The runs screen's card tells the same.
        app.open("/payroll/runs");
        QVERIFY(app.waitSettled());
        auto* card = screen<PayrollRunsScreen>(app)->findChild<AutoPayrollCard*>();
        QVERIFY(card);
        QVERIFY(waitFor([&] { return card->text().contains("success"); }));
        const QStringList shown = card->text().split('\n');
        QCOMPARE(shown.at(0), "Enabled");
        QCOMPARE(shown.at(2), "31st day of each month");
        QCOMPARE(shown.at(3), "Thandi Nkosi");
        QVERIFY2(shown.at(5).startsWith("Run 1 for May 2026: 1 payslip"), qPrintable(shown.at(5)));
        QCOMPARE(buttonWithText(screen<PayrollRunsScreen>(app), "Process New Payroll Run") != nullptr, true);
    }

    void guideWhenThereAreNoRuns() {
        AppHarness app(server.baseUrl());
        const QJsonObject fresh = server.registerUser("fresh@karoo.co.za");
        app.storeSession(fresh);
        app.open("/payroll/runs");
        QVERIFY(app.waitSettled());
        auto* s = screen<PayrollRunsScreen>(app);
        QVERIFY(waitFor([&] { return s->isReady(); }));
        QVERIFY(buttonWithText(s, "Process Your First Payroll"));
        auto* card = s->findChild<AutoPayrollCard*>();
        QVERIFY2(
            waitFor([&] { return card->text().startsWith("Disabled\n—\n—\nLerato Mokoena\nNo runs yet"); }),
            qPrintable(card->text()));
    }

    void checklistModeWhenTheServiceIsGone() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        server.stop();
        app.open("/payroll/getting-started");
        QVERIFY(app.waitSettled());
        auto* s = screen<PayrollGettingStartedScreen>(app);
        QVERIFY(waitFor([&] { return s->isReady(); }));
        QCOMPARE(s->badge()->text(), "Checklist Mode");
        QCOMPARE(s->summary()->text(),
                 "Use the steps below to confirm payroll is ready before processing a live run.");
    }
};

QTEST_MAIN(PayrollAutomationScreensTest)
#include "test_payroll_automation_screens.moc"
