// The overtime, commissions and leave screens against the real service: overtime logged for two
// employees, bulk-approved on the management screen, taken up by a processed run and shown
// processed with nothing to press; unpaid leave asked for in the dialog, approved on the leave
// management screen and deducted on the next payslip to the cent; the leave types screen; every
// list showing the error and "Retry" when the service is gone. With NORVY_SCREENSHOT_DIR set,
// saves the screens in light and dark.
#include "AppHarness.h"
#include "Money.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "nav/Router.h"
#include "payroll/EmployeeDetailScreen.h"
#include "payroll/leave/EmployeeLeaveTab.h"
#include "payroll/leave/EmployeeVariablePayTab.h"
#include "payroll/leave/LeaveCalendarScreen.h"
#include "payroll/leave/LeaveManagementScreen.h"
#include "payroll/leave/LeaveRequestDialog.h"
#include "payroll/leave/LeaveTypesScreen.h"
#include "payroll/leave/VariablePayRules.h"
#include "payroll/leave/VariablePayScreen.h"
#include "ui/DateRangePicker.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace steps;

class LeaveScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject payload;
    QString token;
    qint64 pid = 0, unpaidType = 0;

    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail), body, token);
    }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    void employee(const QString& code, const QString& first, const QString& last, double salary) {
        QCOMPARE(call("POST", "/employees",
                      {{"employee_id", code},
                       {"first_name", first},
                       {"last_name", last},
                       {"email", first.toLower() + "@mthembu.co.za"},
                       {"phone", "+27215550101"},
                       {"position", "Plumber"},
                       {"department", "Installations"},
                       {"hire_date", "2025-03-03"},
                       {"salary", salary}})
                     .status,
                 201);
    }
    qint64 processRun(const QString& start, const QString& end, const QString& pay) {
        const auto run = call("POST", "/payroll/runs",
                              {{"pay_period_start", start}, {"pay_period_end", end}, {"payment_date", pay}});
        const qint64 rid = data(run).value("run").toObject().value("id").toInteger();
        const auto processed =
            call("POST", QStringLiteral("/payroll/runs/%1/process").arg(rid), {{"send_emails", false}});
        if (processed.status != 200) qWarning() << processed.raw;
        return rid;
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        payload = server.registerUser("owner@mthembu.co.za", "Str0ng!pass", "Sizwe", "Mthembu");
        token = tokenOf(payload);
        pid = payload.value("portfolio").toObject().value("id").toInteger();
        employee("MP-001", "Thabo", "Nkosi", 16000);
        employee("MP-002", "Lindiwe", "Zulu", 21670);
        unpaidType = data(server.call("POST", QStringLiteral("/leave/types?portfolio_id=%1").arg(pid),
                                      {{"name", "Unpaid Leave"},
                                       {"code", "UNPAID"},
                                       {"days_per_year", 30},
                                       {"accrual_method", "annual"}},
                                      token))
                         .value("id")
                         .toInteger();
        QVERIFY(unpaidType > 0);
    }

    void overtimeBulkApprovedThenLocked() {
        for (const auto& [key, date] :
             {std::pair{"MP-001", "2026-09-08"}, {"MP-002", "2026-09-09"}, {"MP-001", "2026-09-15"}})
            QCOMPARE(call("POST", QStringLiteral("/employees/%1/overtime").arg(key),
                          {{"date", date}, {"hours", 2}})
                         .status,
                     201);
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/payroll/overtime-management");
        QVERIFY(app.waitSettled());
        auto* s = screen<VariablePayScreen>(app);
        QVERIFY(s);
        s->range()->setRange({QDate(2026, 9, 1), QDate(2026, 9, 30)});
        QVERIFY(waitFor([&] { return s->rows().size() == 3; }));
        QCOMPARE(s->figure(2)->value(), "3");                                          // pending
        QCOMPARE(s->rows().first().toObject().value("date").toString(), "2026-09-15"); // newest first
        // Nothing selected: nothing sent.
        QVERIFY(!s->bulkButton()->isEnabled());
        type(s, "variablePaySearch", "lindiwe");
        QVERIFY(waitFor([&] { return s->list()->records().size() == 1; }));
        s->search()->clear();
        QVERIFY(waitFor([&] { return s->list()->records().size() == 3; }));
        s->selectAllBox()->click();
        QCOMPARE(s->bulkButton()->text(), "Bulk Approve (3)");
        s->bulkButton()->click();
        QVERIFY(waitFor(
            [&] { return s->banners()->success() == "3 overtime entries were approved successfully"; }));
        QVERIFY(waitFor([&] { return s->figure(1)->value() == "3"; }));

        processRun("2026-09-01", "2026-09-30", "2026-09-25");
        s->load();
        QVERIFY(waitFor([&] { return s->figure(3)->value() == "3"; })); // locked in a run
        const QJsonObject row = s->rows().first().toObject();
        QCOMPARE(variable_pay_rules::statusText(row), "Processed");
        QVERIFY(!variable_pay_rules::isSelectable(row));
        QMenu* menu = s->actionMenu(row);
        QVERIFY(!menu->actions().first()->isEnabled());
        QCOMPARE(menu->actions().first()->toolTip(), variable_pay_rules::kLockedHint);
        menu->close();
        // On the payslip: R 16 000 ÷ 160 × 2 × 1,5 twice is R 600,00.
        const QJsonArray slips = data(call("GET", "/payslips?limit=100")).value("items").toArray();
        qint64 overtime = -1;
        for (const QJsonValue& v : slips)
            if (v.toObject().value("employee_id").toString() == "MP-001")
                overtime =
                    Money::fromJsonOrZero(
                        data(call("GET",
                                  QStringLiteral("/payslips/%1").arg(v.toObject().value("id").toInteger())))
                            .value("payslip")
                            .toObject()
                            .value("overtime_amount"))
                        .cents();
        QCOMPARE(overtime, qint64(60000));
    }

    void unpaidLeaveRequestedApprovedAndDeducted() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/payroll/leave-management?employee=MP-002");
        QVERIFY(app.waitSettled());
        auto* s = screen<LeaveManagementScreen>(app);
        QVERIFY(s);
        QCOMPARE(s->employee(), "MP-002");
        QVERIFY(s->newRequestButton()->isEnabled());
        LeaveRequestDialog* d = s->openNewRequest();
        QVERIFY(waitFor([&] { return d->typeBox()->count() > 1; }));
        d->submit();
        QCOMPARE(d->error(), "Leave type, start date and end date are required.");
        choose(d, "leaveType", "Unpaid Leave (UNPAID) [unpaid]");
        d->startEdit()->setDate(QDate(2026, 10, 12));
        d->endEdit()->setDate(QDate(2026, 10, 13));
        d->submit();
        QVERIFY(waitFor([&] { return s->banners()->success() == "Leave request submitted successfully"; }));
        s->range()->setRange({QDate(2026, 10, 1), QDate(2026, 10, 31)});
        QVERIFY(waitFor([&] { return s->requests()->records().size() == 1; }));
        QCOMPARE(s->countLine()->text(), "1 request in range");
        const QJsonObject request = s->requests()->records().first().toObject();
        QCOMPARE(request.value("status").toString(), "pending");
        s->decide(request, "Approve");
        QVERIFY(waitFor([&] { return s->banners()->success() == "Leave request approved successfully"; }));
        QVERIFY(waitFor([&] {
            return !s->requests()->records().isEmpty() &&
                   s->requests()->records().first().toObject().value("status").toString() == "approved";
        }));

        const qint64 rid = processRun("2026-10-01", "2026-10-31", "2026-10-23");
        const QJsonArray slips = data(call("GET", QStringLiteral("/payslips?run_id=%1&limit=100").arg(rid)))
                                     .value("items")
                                     .toArray();
        qint64 deducted = -1;
        for (const QJsonValue& v : slips) {
            if (v.toObject().value("employee_id").toString() != "MP-002") continue;
            const QJsonObject slip =
                data(call("GET", QStringLiteral("/payslips/%1").arg(v.toObject().value("id").toInteger())))
                    .value("payslip")
                    .toObject();
            for (const QJsonValue& l : slip.value("deductions").toArray())
                if (l.toObject().value("name").toString().startsWith("Unpaid leave"))
                    deducted = Money::fromJsonOrZero(l.toObject().value("amount")).cents();
        }
        QCOMPARE(deducted, qint64(200031)); // R 21 670 × 12 ÷ 260 × 2
    }

    void employeeTabs() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/payroll/employee/MP-001?tab=overtime");
        QVERIFY(app.waitSettled());
        auto* detail = screen<EmployeeDetailScreen>(app);
        QVERIFY(detail);
        auto* overtime = detail->findChild<EmployeeVariablePayTab*>("tab_overtime");
        QVERIFY(waitFor([&] { return overtime && overtime->isLoaded(); }));
        overtime->range()->setRange({QDate(2026, 9, 1), QDate(2026, 9, 30)});
        QVERIFY(waitFor([&] { return overtime->list()->records().size() == 2; }));
        QVERIFY(waitFor([&] { return overtime->figure(4)->value() == "2"; })); // processed
        QCOMPARE(overtime->figure(1)->value(), Money::fromCents(60000).display());
        QMenu* menu = overtime->actionMenu(overtime->list()->records().first().toObject());
        for (QAction* a : menu->actions())
            QVERIFY2(!a->isEnabled(), qPrintable(a->text())); // locked: nothing to press
        menu->close();
        QVERIFY(!overtime->openEntry(overtime->list()->records().first().toObject()));
        // A new entry on a Sunday gets twice the rate from the service.
        StepFormDialog* log = overtime->openEntry();
        log->setValues(
            {{"date", "2026-09-27"}, {"hours", "3"}, {"rate_mode", "multiplier"}, {"rate_value", "2"}});
        log->submit();
        QVERIFY(waitFor([&] { return overtime->list()->records().size() == 3; }));

        detail->openTab("leave");
        auto* leave = detail->findChild<EmployeeLeaveTab*>("tab_leave");
        QVERIFY(waitFor([&] {
            return leave && leave->isLoaded() && leave->balances()->findChildren<StatCard*>().size() == 1;
        }));
        save(detail, "employee-leave-tab");
    }

    void teamCalendar() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/payroll/leave/calendar");
        QVERIFY(app.waitSettled());
        auto* s = screen<LeaveCalendarScreen>(app);
        s->range()->setRange({QDate(2026, 10, 1), QDate(2026, 10, 31)});
        QVERIFY(waitFor([&] { return s->grid()->rowCount() == 1 && s->grid()->isVisible(); }));
        QCOMPARE(s->grid()->verticalHeaderItem(0)->text(), "Lindiwe Zulu");
        QVERIFY(!s->grid()->item(0, 11)->toolTip().isEmpty()); // 12 October
        QVERIFY(s->grid()->item(0, 13)->toolTip().isEmpty());
        QByteArray ics;
        s->exportCalendar([&](const QByteArray& bytes) { ics = bytes; });
        QVERIFY(waitFor([&] { return !ics.isEmpty(); }));
        QVERIFY(ics.contains("Lindiwe Zulu: Unpaid Leave"));
        s->range()->setRange({QDate(2026, 12, 1), QDate(2026, 12, 31)});
        QVERIFY(waitFor([&] { return s->holidays()->text().contains("Day of Reconciliation"); }));
        save(s, "leave-calendar-empty");
    }

    void leaveTypesListed() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/payroll/leave/types");
        QVERIFY(app.waitSettled());
        auto* s = screen<LeaveTypesScreen>(app);
        QVERIFY(waitFor([&] { return s->list()->records().size() == 1; }));
        QCOMPARE(s->list()->model()->data(s->list()->model()->index(0, 5), Qt::DisplayRole).toString(),
                 "Unpaid");
    }

    void failedLoadsShowRetry() {
        ServerFixture gone;
        AppHarness app("http://127.0.0.1:9");
        app.storeSession(payload);
        for (const QString& path :
             {"/payroll/overtime-management", "/payroll/leave-management", "/payroll/leave/types"}) {
            app.open(path);
            QVERIFY(app.waitSettled());
            auto* list = app.window().host()->currentScreen()->findChild<RecordListView*>();
            QVERIFY(list);
            QVERIFY2(waitFor([&] { return list->hasFailed(); }), qPrintable(path));
            QVERIFY(buttonWithText(list, "Retry"));
        }
    }

    void screenshots_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void screenshots() {
        QFETCH(QString, theme);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(payload);
        AppWindow& w = app.open("/payroll/overtime-management");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* overtime = screen<VariablePayScreen>(app);
        overtime->range()->setRange({QDate(2026, 9, 1), QDate(2026, 9, 30)});
        QVERIFY(
            waitFor([&] { return overtime->rows().size() == 4; })); // one more logged on the employee's tab
        save(&w, "overtime-management-" + theme);
        w.resize(700, 768);
        save(&w, "overtime-management-narrow-" + theme);
        w.resize(1366, 768);
        w.context().router->navigate("/payroll/leave-management?employee=MP-002");
        QVERIFY(app.waitSettled());
        auto* leave = screen<LeaveManagementScreen>(app);
        leave->range()->setRange({QDate(2026, 10, 1), QDate(2026, 10, 31)});
        QVERIFY(waitFor([&] { return leave->requests()->records().size() == 1; }));
        save(&w, "leave-management-" + theme);
        save(leave->openNewRequest(), "leave-request-dialog-" + theme);
        w.context().router->navigate("/payroll/leave/types");
        QVERIFY(app.waitSettled());
        QVERIFY(waitFor([&] { return screen<LeaveTypesScreen>(app)->list()->records().size() == 1; }));
        save(&w, "leave-types-" + theme);
        w.context().router->navigate("/payroll/leave/calendar");
        QVERIFY(app.waitSettled());
        auto* calendar = screen<LeaveCalendarScreen>(app);
        calendar->range()->setRange({QDate(2026, 10, 1), QDate(2026, 10, 31)});
        QVERIFY(waitFor([&] { return calendar->grid()->rowCount() == 1 && calendar->grid()->isVisible(); }));
        save(&w, "leave-calendar-" + theme);
    }
};

QTEST_MAIN(LeaveScreensTest)
#include "test_leave_screens.moc"
