// The payroll run screens against the real service: a run for five employees created on the
// page, held back by the checklist while an overtime entry waits for approval, processed with
// the approved overtime taken up and locked, reviewed on the process-payslips screen, approved
// and paid from the runs list; every payslip's PDF read back with pdftotext; the payslips sent
// one after another with "Send All". With NORVY_SCREENSHOT_DIR set, saves the screens.
#include "AppHarness.h"
#include "Money.h"
#include "PdfFixture.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "nav/Router.h"
#include "payroll/runs/CreateRunScreen.h"
#include "payroll/runs/EmployeePayslipList.h"
#include "payroll/runs/EmployeePayslipsScreen.h"
#include "payroll/runs/PayrollFilingScreen.h"
#include "payroll/runs/PayrollRunRules.h"
#include "payroll/runs/PayrollRunsScreen.h"
#include "payroll/runs/PayslipDetailsDialog.h"
#include "payroll/runs/PayslipViewScreen.h"
#include "payroll/runs/PayslipsScreen.h"
#include "payroll/runs/ProcessPayslipsScreen.h"
#include "payroll/runs/ProcessingChecklist.h"
#include "ui/DateRangePicker.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QtTest>

class PayrollRunsScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QJsonObject payload;
    QString token;
    qint64 pid = 0, overtimeId = 0;

    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail), body, token);
    }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    template <typename T> T* screen(AppHarness& app) {
        return qobject_cast<T*>(app.window().host()->currentScreen());
    }
    static bool waitFor(const std::function<bool()>& done, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QTest::qWait(20);
        return done();
    }
    void save(QWidget* w, const QString& name) {
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QTest::qWait(250);
        QDir().mkpath(dir);
        QVERIFY(w->window()->grab().toImage().save(QDir(dir).filePath(name + ".png")));
    }
    QJsonObject runRow(PayrollRunsScreen* s, qint64 id) {
        for (const QJsonValue& v : s->list()->records())
            if (v.toObject().value("id").toInteger() == id) return v.toObject();
        return {};
    }
    QString runStatus(qint64 id) {
        return data(call("GET", QStringLiteral("/payroll/runs/%1").arg(id)))
            .value("run")
            .toObject()
            .value("status")
            .toString();
    }

private slots:
    void initTestCase() {
        QVERIFY(pdf.start("screens-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "screens-key");
        QVERIFY(server.start());
        payload = server.registerUser("payroll@karoo.co.za", "Str0ng!pass", "Thandi", "Nkosi");
        token = payload.value("tokens").toObject().value("access_token").toString();
        pid = payload.value("portfolio").toObject().value("id").toInteger();
        const QList<std::tuple<QString, QString, int>> people{{"Sipho", "Dlamini", 17500},
                                                              {"Naledi", "Mokoena", 32000},
                                                              {"Pieter", "van der Merwe", 41666},
                                                              {"Aisha", "Patel", 25000},
                                                              {"Johan", "Botha", 9500}};
        int n = 0;
        for (const auto& [first, last, salary] : people) {
            ++n;
            QCOMPARE(call("POST", "/employees",
                          {{"employee_id", QStringLiteral("EMP-%1").arg(n, 3, 10, QChar('0'))},
                           {"first_name", first},
                           {"last_name", last},
                           {"email", first.toLower() + "@karoo.co.za"},
                           {"phone", "+27821234567"},
                           {"position", "Technician"},
                           {"department", "Operations"},
                           {"hire_date", "2025-03-01"},
                           {"salary", salary}})
                         .status,
                     201);
        }
        overtimeId = data(call("POST", "/employees/EMP-002/overtime",
                               {{"date", "2026-06-12"}, {"hours", 4}, {"rate_value", 1.5}}))
                         .value("overtime")
                         .toObject()
                         .value("id")
                         .toInteger();
        QVERIFY(overtimeId > 0);
    }

    void runFromCreationToPaid() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/payroll/runs/create");
        QVERIFY(app.waitSettled());
        auto* create = screen<CreateRunScreen>(app);
        QVERIFY(create);
        create->start->setDate(QDate(2026, 6, 1));
        create->end->setDate(QDate(2026, 5, 31));
        create->submit->click();
        QCOMPARE(create->banners->error(), "Pay period end must be after start");
        create->end->setDate(QDate(2026, 6, 30));
        create->payment->setDate(QDate(2026, 6, 25));
        QVERIFY(create->summary->text().contains("1 June 2026 – 30 June 2026"));
        save(create, "payroll-run-create");
        create->submit->click();

        QVERIFY(waitFor([&] { return screen<PayrollRunsScreen>(app) && app.waitSettled(100); }));
        auto* runs = screen<PayrollRunsScreen>(app);
        runs->range()->setRange({QDate(2026, 6, 1), QDate(2026, 6, 30)});
        QVERIFY(waitFor([&] { return runs->list()->records().size() == 1; }));
        QCOMPARE(runs->showingLine()->text(), "Showing payroll runs overlapping 1 Jun 2026 to 30 Jun 2026");
        QCOMPARE(runs->pageLine()->text(), "Page 1 of 1 • Total 1");
        QJsonObject run = runs->list()->records()[0].toObject();
        const qint64 rid = run.value("id").toInteger();
        QCOMPARE(run.value("status").toString(), "draft");

        // The overtime waiting for approval holds the run back.
        runs->runAction("Process", run);
        QVERIFY(waitFor([&] { return runs->checklist() && runs->checklist()->isLoaded(); }));
        QCOMPARE(runs->checklist()->counts().active, 5);
        QCOMPARE(runs->checklist()->counts().overtime, 1);
        QCOMPARE(runs->checklist()->counts().affected, QStringList{"Naledi Mokoena"});
        QVERIFY(!runs->checklist()->continueButton()->isEnabled());
        save(runs->checklist(), "payroll-checklist-held");
        runs->checklist()->reject();
        QCOMPARE(
            call("POST", QStringLiteral("/employees/EMP-002/overtime/%1/approve").arg(overtimeId)).status,
            200);

        runs->runAction("Process", run);
        QVERIFY(waitFor([&] { return runs->checklist() && runs->checklist()->isLoaded(); }));
        QCOMPARE(runs->checklist()->counts().overtime, 0);
        QVERIFY(runs->checklist()->continueButton()->isEnabled());
        runs->checklist()->findChild<QCheckBox*>("emailPayslips")->setChecked(false);
        runs->checklist()->continueButton()->click();
        QVERIFY(waitFor([&] { return runs->banners()->success().contains("processed successfully"); }));
        QCOMPARE(runs->banners()->success(), QStringLiteral("Payroll run #%1 processed successfully")
                                                 .arg(run.value("run_number").toInteger()));
        QVERIFY(waitFor([&] { return runRow(runs, rid).value("status").toString() == "pending"; }));
        save(runs, "payroll-runs");
        // The overtime is locked to the run.
        const QJsonArray overtime =
            data(call("GET", "/employees/EMP-002/overtime?from=2026-06-01&to=2026-06-30"))
                .value("items")
                .toArray();
        QCOMPARE(overtime[0].toObject().value("payroll_run_id").toInteger(), rid);

        // Review on the process-payslips screen.
        runs->runAction("Review Payslips", runRow(runs, rid));
        QVERIFY(waitFor([&] { return screen<ProcessPayslipsScreen>(app) && app.waitSettled(100); }));
        auto* drafts = screen<ProcessPayslipsScreen>(app);
        QVERIFY(waitFor([&] { return drafts->list()->records().size() == 5; }));
        QVERIFY(drafts->filteredLine()->isVisible());
        QCOMPARE(drafts->filteredLine()->text(),
                 QStringLiteral("Filtered to run %1").arg(run.value("run_number").toInteger()));
        save(drafts, "payroll-payslip-drafts");
        app.window().context().router->back();

        QVERIFY(waitFor([&] { return screen<PayrollRunsScreen>(app) && app.waitSettled(100); }));
        runs = screen<PayrollRunsScreen>(app);
        runs->range()->setRange({QDate(2026, 6, 1), QDate(2026, 6, 30)});
        QVERIFY(waitFor([&] { return !runRow(runs, rid).isEmpty(); }));
        runs->runAction("Approve", runRow(runs, rid));
        QVERIFY(waitFor([&] { return runStatus(rid) == "approved"; }));
        QVERIFY(waitFor([&] { return runRow(runs, rid).value("status").toString() == "approved"; }));
        runs->runAction("Mark Paid", runRow(runs, rid));
        QVERIFY(waitFor([&] { return runStatus(rid) == "paid"; }));
        QVERIFY(waitFor([&] { return runs->banners()->success().contains("marked as paid"); }));

        // Every payslip's PDF holds its lines and totals.
        const QJsonArray slips =
            data(call("GET", QStringLiteral("/payslips?run_id=%1").arg(rid))).value("items").toArray();
        QCOMPARE(slips.size(), 5);
        for (const QJsonValue& v : slips) {
            const qint64 id = v.toObject().value("id").toInteger();
            const QJsonObject p =
                data(call("GET", QStringLiteral("/payslips/%1").arg(id))).value("payslip").toObject();
            const auto file = call("GET", QStringLiteral("/payslips/%1/pdf").arg(id));
            QCOMPARE(file.status, 200);
            const QString text = PdfFixture::text(file.raw);
            auto money = [](const QJsonValue& v) {
                return Money::fromJsonOrZero(v).display().replace(QChar(0x00A0), ' ');
            };
            QVERIFY2(text.contains(p.value("employee_name").toString()), qPrintable(text));
            for (const QJsonValue& l : p.value("earnings").toArray())
                QVERIFY2(text.contains(money(l.toObject().value("amount"))), qPrintable(text));
            for (const QJsonValue& l : p.value("deductions").toArray())
                QVERIFY2(text.contains(money(l.toObject().value("amount"))), qPrintable(text));
            for (const char* total : {"gross_salary", "total_deductions", "net_salary"})
                QVERIFY2(text.contains(money(p.value(total))), qPrintable(text));
            if (p.value("employee_id").toString() == "EMP-002") QVERIFY(text.contains("Overtime"));
        }

        // The payslips e-mailed one after another.
        app.window().context().router->navigate(
            QStringLiteral("/payroll/payslips/pending?run_id=%1").arg(rid));
        QVERIFY(waitFor([&] { return screen<ProcessPayslipsScreen>(app) && app.waitSettled(100); }));
        drafts = screen<ProcessPayslipsScreen>(app);
        QVERIFY(waitFor(
            [&] { return drafts->list()->records().size() == 5 && drafts->sendAllButton()->isEnabled(); }));
        drafts->asyncSend()->setChecked(false);
        QSignalSpy finished(drafts, &ProcessPayslipsScreen::sendAllFinished);
        drafts->sendAllButton()->click();
        QVERIFY(!drafts->sendAllButton()->isEnabled());
        QCOMPARE(drafts->sendAllButton()->text(), "Sending…");
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished[0][0].toInt(), 5);
        QCOMPARE(finished[0][1].toInt(), 0);
        int mails = 0;
        for (const QJsonValue& m : server.outbox())
            if (m.toObject().value("subject").toString().startsWith("Your payslip") &&
                m.toObject().value("attachments").toArray().size() == 1)
                ++mails;
        QCOMPARE(mails, 5);
    }

    // The payslips of that run, by employee and one by one.
    void payslipsByEmployeeAndView() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/payroll/payslips");
        QVERIFY(app.waitSettled());
        auto* all = screen<PayslipsScreen>(app);
        QVERIFY(all->hint()->isVisible());
        QCOMPARE(all->list()->records().size(), 0);

        app.window().context().router->navigate("/payroll/employee/EMP-002/payslips");
        QVERIFY(waitFor([&] { return screen<EmployeePayslipsScreen>(app) && app.waitSettled(100); }));
        auto* mine = screen<EmployeePayslipsScreen>(app);
        QVERIFY(waitFor([&] { return mine->payslips()->list()->records().size() == 1; }));
        QVERIFY(
            waitFor([&] { return mine->breadcrumb()->text() == "Employee / Payslips • Naledi Mokoena"; }));
        save(mine, "payroll-employee-payslips");
        const qint64 id = mine->payslips()->list()->records()[0].toObject().value("id").toInteger();
        // The row's details dialog: the printable payslip, loaded whole.
        emit mine->payslips()->list()->actionTriggered(1, mine->payslips()->list()->records()[0].toObject());
        auto* details = mine->findChild<PayslipDetailsDialog*>();
        QVERIFY(details);
        QVERIFY(waitFor([&] { return details->printButton()->isEnabled(); }));
        for (const char* part : {"Naledi Mokoena", "Basic Salary", "PAYE", "Net Pay"})
            QVERIFY2(details->document()->toPlainText().contains(part), part);
        details->reject();

        for (const QString& path : {QStringLiteral("/payroll/payslip/EMP-002/%1").arg(id),
                                    QStringLiteral("/payroll/payslip/details/EMP-002/%1").arg(id)}) {
            app.window().context().router->navigate(path);
            QVERIFY(waitFor([&] { return screen<PayslipViewScreen>(app) && app.waitSettled(100); }));
            auto* view = screen<PayslipViewScreen>(app);
            QVERIFY(view->document()->isVisible());
            const QString text = view->document()->toPlainText();
            for (const char* part : {"Thandi's Business Payslip", "Naledi Mokoena", "Basic Salary",
                                     "Overtime", "PAYE", "UIF", "Gross Pay", "Total Deductions", "Net Pay"})
                QVERIFY2(text.contains(part), qPrintable(QString(part) + " missing from:\n" + text));
            QVERIFY(text.contains(payroll_run_rules::payslipFigures(view->payslip())
                                      .net.display()
                                      .replace(QChar(0x00A0), ' ')));
            if (path.contains("/details/")) {
                QVERIFY(text.contains("Employer Contributions (Company Paid)"));
                QVERIFY(text.contains("Authorized Signature"));
                // The employee's particulars: the contact details as recorded, "—" for what is not.
                QVERIFY2(text.contains("Employee Details"), qPrintable(text));
                QVERIFY(text.contains("naledi@karoo.co.za"));
                QVERIFY(text.contains("+27821234567"));
                QVERIFY(text.contains("1 Mar 2025") || text.contains("01 Mar 2025"));
            }
            save(view, "payroll-payslip-view");
        }
        app.window().context().router->navigate("/payroll/payslip/EMP-002/no-such-run");
        QVERIFY(waitFor([&] { return screen<PayslipViewScreen>(app) && app.waitSettled(100); }));
        QCOMPARE(screen<PayslipViewScreen>(app)->state()->text(),
                 "Payslip not found. Tried employee and portfolio lists to resolve run number.");

        // What is filed with SARS for that month and tax year.
        app.window().context().router->navigate("/payroll/filing");
        QVERIFY(waitFor([&] { return screen<PayrollFilingScreen>(app) && app.waitSettled(100); }));
        auto* filing = screen<PayrollFilingScreen>(app);
        filing->year()->setValue(2026);
        filing->month()->setCurrentIndex(5);
        filing->taxYear()->setValue(2026);
        QVERIFY(waitFor([&] { return filing->emp201()->text().contains("Payslips: 5"); }));
        QVERIFY(filing->emp201()->text().contains("Due by: 7 Jul 2026"));
        QVERIFY(waitFor([&] { return filing->certificates()->records().size() == 5; }));
        save(filing, "payroll-filing");
    }

    // Each screen at 1366×768 and 700 px wide, light and dark, saved only when asked for.
    void screenshots_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void screenshots() {
        QFETCH(QString, theme);
        if (qEnvironmentVariable("NORVY_SCREENSHOT_DIR").isEmpty()) QSKIP("no NORVY_SCREENSHOT_DIR");
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(payload);
        AppWindow& w = app.open("/payroll/runs");
        for (const QString& path :
             {QStringLiteral("/payroll/runs"), QStringLiteral("/payroll/payslips/pending"),
              QStringLiteral("/payroll/employee/EMP-002/payslips"), QStringLiteral("/payroll/filing"),
              QStringLiteral("/payroll/runs/create"), QStringLiteral("/payroll/getting-started"),
              QStringLiteral("/payroll/automation"), QStringLiteral("/reports/payroll")}) {
            app.window().context().router->navigate(path);
            QVERIFY(app.waitSettled());
            QString name = path.mid(1);
            name.replace('/', '-');
            for (int width : {1366, 700}) {
                w.resize(width, 768);
                save(&w, QStringLiteral("%1-%2-%3").arg(name).arg(width).arg(theme));
            }
        }
    }
};

QTEST_MAIN(PayrollRunsScreensTest)
#include "test_payroll_runs_screens.moc"
