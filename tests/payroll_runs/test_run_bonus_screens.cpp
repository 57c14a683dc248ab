// The bonuses of a draft run in the processing checklist, against the real service: one entered as
// people type amounts, an unreadable amount refused beside the field, one removed, and the bonus
// refused once the run is processed.
#include "AppHarness.h"
#include "Money.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/AppWindow.h"
#include "payroll/EmployeePicker.h"
#include "payroll/runs/RunBonusesPanel.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace steps;

class RunBonusScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject payload;
    qint64 pid = 0, runId = 0;

    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail), body,
                           tokenOf(payload));
    }
    QJsonArray stored() {
        return call("GET", QStringLiteral("/payroll/runs/%1/bonuses").arg(runId))
            .body["data"]
            .toObject()
            .value("bonuses")
            .toArray();
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        payload = server.registerUser("payroll@karoo.co.za", "Str0ng!pass", "Thandi", "Nkosi");
        pid = payload.value("portfolio").toObject().value("id").toInteger();
        QCOMPARE(call("POST", "/employees",
                      {{"employee_id", "EMP-001"},
                       {"first_name", "Sipho"},
                       {"last_name", "Dlamini"},
                       {"email", "sipho@karoo.co.za"},
                       {"phone", "+27821234567"},
                       {"position", "Technician"},
                       {"department", "Operations"},
                       {"hire_date", "2025-03-01"},
                       {"salary", 17500}})
                     .status,
                 201);
        runId = call("POST", "/payroll/runs",
                     {{"pay_period_start", "2026-12-01"},
                      {"pay_period_end", "2026-12-31"},
                      {"payment_date", "2026-12-20"}})
                    .record("run")
                    .value("id")
                    .toInteger();
        QVERIFY(runId > 0);
    }

    void bonusEnteredAndRemoved() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/payroll/runs");
        QVERIFY(app.waitSettled());
        auto* panel = new RunBonusesPanel(app.window().context(), runId, &app.window());
        QVERIFY(waitFor([&] { return panel->saveButton()->isEnabled(); }));
        QVERIFY(panel->bonuses().isEmpty());
        panel->employee()->open();
        QVERIFY(waitFor([&] { return panel->employee()->entries("").join(' ').contains("EMP-001"); }));
        panel->employee()->choose("EMP-001");
        QVERIFY2(panel->employee()->value() == "EMP-001",
                 qPrintable(panel->employee()->entries("").join("|")));
        for (const QString& unreadable : {"abc", "1,2,3", ""}) {
            panel->amount()->setText(unreadable);
            panel->saveButton()->click();
            QVERIFY(panel->error()->isVisibleTo(panel));
        }
        QVERIFY(stored().isEmpty());
        panel->amount()->setText("R 12 500,50");
        panel->findChild<QLineEdit*>("bonusDescription")->setText("Year-end bonus");
        panel->saveButton()->click();
        QVERIFY2(waitFor([&] { return panel->bonuses().size() == 1; }), qPrintable(panel->error()->text()));
        QCOMPARE(Money::fromJsonOrZero(stored().first()["amount"]).cents(), 1250050);
        QCOMPARE(stored().first()["description"].toString(), "Year-end bonus");
        buttonWithText(panel, "Remove")->click();
        QVERIFY(waitFor([&] { return panel->bonuses().isEmpty(); }));
        QVERIFY(stored().isEmpty());

        QCOMPARE(call("POST", QStringLiteral("/payroll/runs/%1/process").arg(runId), {{"send_emails", false}})
                     .status,
                 200);
        panel->amount()->setText("100");
        panel->saveButton()->click();
        QVERIFY(waitFor([&] { return panel->error()->isVisibleTo(panel); }));
        QCOMPARE(panel->error()->text(), "Bonuses can only be changed on a draft payroll run.");
    }
};

QTEST_MAIN(RunBonusScreensTest)
#include "test_run_bonus_screens.moc"
