// The payroll configuration screen's four tabs and the employee's deduction, allowance and
// contribution tabs driven as a user would, against the real service. With NORVY_SCREENSHOT_DIR
// set, each is saved light and dark.
#include "AppHarness.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "payroll/EmployeeDetailScreen.h"
#include "payroll/EmployeePayTab.h"
#include "payroll/EmployeeReportTab.h"
#include "payroll/PayTypeFamilyScreen.h"
#include "payroll/PayTypeRules.h"
#include "payroll/PayrollTypesScreen.h"
#include "ui/Appearance.h"
#include "ui/DetailShell.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// The slots run in the order they are declared and share one running server and one registered
// account, so what one test stores is there for the next. The leave tab must be empty when
// configuration_tabs opens it, "Pension match" made there is still present when
// employee_assignments assigns the contribution types, and "Housing" is created only after that
// test has picked its first allowance type. Keep this in mind before reordering slots or adding
// data to an early one.
class PayTypeScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    // The registration reply, kept whole because storeSession signs each new AppHarness in with
    // it; token and pid are cut from the same reply.
    QJsonObject me;
    QString token;
    qint64 pid = 0;

    // Gives null when the host is showing another kind of screen, so call it once navigation has
    // settled, and again after each open().
    template <typename T> T* screen(AppHarness& app) {
        return qobject_cast<T*>(app.window().host()->currentScreen());
    }
    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    // Seeds data through the API rather than the window. A reply without a data object comes back
    // as an empty object, so a caller that depends on the result has to check it.
    QJsonObject post(const QString& tail, const QJsonObject& body) {
        return server.call("POST", path(tail), body, token).body.value("data").toObject();
    }
    // Turns non-breaking spaces into ordinary ones so that displayed text can be matched against
    // plain literals.
    static QString plain(QString text) { return text.replace(QChar(0xA0), ' '); }
    // Reads the records the list holds at this moment. Lists fill in after a request, so callers
    // wrap this in QTRY_VERIFY, which evaluates it again on each poll.
    static QStringList names(RecordListView* list) {
        QStringList out;
        for (const QJsonValue& v : list->records())
            out << v.toObject().value("name").toString();
        return out;
    }
    // Returns the first record with that name, or an empty object, whose numbers read as 0 and
    // whose strings read as empty.
    static QJsonObject named(RecordListView* list, const QString& name) {
        for (const QJsonValue& v : list->records())
            if (v.toObject().value("name").toString() == name) return v.toObject();
        return {};
    }
    void shootAllLooks(AppHarness& app, const QString& name) {
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        AppWindow& w = app.window();
        for (const char* theme : {"light", "dark"}) {
            w.context().appearance->setTheme(theme);
            w.resize(1366, 768);
            // Runs the event loop for a moment so the new theme and size are laid out and painted
            // before the grab.
            QTest::qWait(200);
            QVERIFY(w.grab().save(QDir(dir).filePath(name + "-1366-" + QString(theme) + ".png")));
        }
        w.context().appearance->setTheme("light");
    }

private slots:
    // QtTest runs this once before the other slots and skips them if it fails. The server has to
    // be up before registering, and every portfolio path needs the pid read here.
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("types.screens@example.co.za", "Str0ng!pass", "Bongani", "Cele");
        token = me.value("tokens").toObject().value("access_token").toString();
        pid = me.value("portfolio").toObject().value("id").toInteger();
    }

    void rules_normalise_what_arrives() {
        using namespace pay_type_rules;
        // An unknown type falls back according to the flag: true gives percent, false gives fixed.
        QCOMPARE(normalType("weird", true), QString("percent"));
        QCOMPARE(normalType("weird", false), QString("fixed"));
        QCOMPARE(normalBasis("net_salary", false), QString("gross"));
        // "all" is a valid basis only when the flag allows it; otherwise it drops to basic.
        QCOMPARE(normalBasis("all", false), QString("basic"));
        QCOMPARE(normalBasis("all", true), QString("all"));
        // An empty string means no problem. The upper bound is inclusive: 100 passes and 100.01 is
        // refused.
        QCOMPARE(typeProblem("X", "percent", "100"), QString());
        QCOMPARE(typeProblem("X", "percent", "100.01"), QString("Percent must be between 0 and 100"));
        QCOMPARE(typeProblem("X", "fixed", "-1"), QString("Value must be 0 or greater"));
        QCOMPARE(typeProblem(" ", "fixed", "1"), QString("Name required"));
        // Building the body raises no error for text that is not a number; the value simply reads
        // back as 0.
        QCOMPARE(typeBody("Loan", "", "fixed", "abc", "basic", true).value("value").toDouble(), 0.0);
    }

    void configuration_tabs() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/payroll/types");
        QVERIFY(app.waitSettled());
        auto* s = screen<PayrollTypesScreen>(app);
        QVERIFY(s);
        QTRY_VERIFY(names(s->list("deductions")).contains("PAYE"));
        QVERIFY(names(s->list("deductions")).contains("UIF (employee)"));
        QTRY_VERIFY(names(s->list("employer-contributions")).contains("SDL"));
        // Holds only while no leave type exists, so nothing may create one before this point.
        QCOMPARE(s->list("leave")->stateText(), QString("No leave types found"));

        // A deduction through the sheet: the percent and value rules first.
        StepFormDialog* d = s->openSheet();
        d->setField("name", "Pension Fund");
        d->setField("type", "percent");
        d->setField("value", "100.01");
        d->submit();
        // A plain compare is enough because the sheet checks its fields inside submit(). The
        // refused sheet stays open, which is why the same pointer is corrected and submitted
        // again.
        QCOMPARE(d->error(), QString("Percent must be between 0 and 100"));
        d->setField("value", "-2");
        d->submit();
        QCOMPARE(d->error(), QString("Value must be 0 or greater"));
        // A decimal comma is accepted: "7,5" is read back below as 7.5.
        d->setField("value", "7,5");
        d->setField("basis", "gross");
        d->submit();
        QTRY_COMPARE(s->banners()->success(), QString("Deduction type created"));
        QTRY_VERIFY(names(s->list("deductions")).contains("Pension Fund"));
        QCOMPARE(named(s->list("deductions"), "Pension Fund").value("value").toDouble(), 7.5);
        shootAllLooks(app, "payroll-types-deductions");

        // A statutory type refuses deletion; an unused one goes.
        s->remove("deductions", named(s->list("deductions"), "PAYE"));
        // The refusal shows up later as an error banner, so it is polled for.
        QTRY_VERIFY(s->banners()->error().contains("statutory"));
        s->remove("deductions", named(s->list("deductions"), "Pension Fund"));
        QTRY_COMPARE(s->banners()->success(), QString("Type deleted"));
        QTRY_VERIFY(!names(s->list("deductions")).contains("Pension Fund"));

        // Leave and employer tabs.
        s->tabs()->setCurrentIndex(2);
        // openSheet() builds the form for the current tab, so the tab has to be switched first:
        // index 2 gives leave, index 3 employer contributions.
        StepFormDialog* leave = s->openSheet();
        leave->setField("name", "Annual Leave");
        leave->setField("code", "al");
        leave->setField("days_per_year", "15");
        leave->setField("carry_over_limit", "5");
        leave->submit();
        QTRY_COMPARE(s->banners()->success(), QString("Leave type created"));
        QTRY_COMPARE(names(s->list("leave")), QStringList{"Annual Leave"});
        // The code was typed as "al" and is stored in capitals.
        QCOMPARE(named(s->list("leave"), "Annual Leave").value("code").toString(), QString("AL"));
        shootAllLooks(app, "payroll-types-leave");
        s->tabs()->setCurrentIndex(3);
        StepFormDialog* employer = s->openSheet();
        employer->setField("name", "Pension match");
        employer->setField("type", "percent");
        employer->setField("value", "5");
        employer->setField("basis", "all");
        employer->submit();
        QTRY_VERIFY(names(s->list("employer-contributions")).contains("Pension match"));
        shootAllLooks(app, "payroll-types-employer");
    }

    void employee_assignments() {
        post("/deductions/types", {{"name", "Medical aid"}, {"type", "fixed"}, {"value", 1800}});
        post("/allowances/types",
             {{"name", "Travel"}, {"type", "percent"}, {"value", 10}, {"basis", "basic"}});
        // The salary of 25000 is the base for the allowance amount expected below, and the
        // employee_id is what the screen's address uses.
        const QJsonObject e = post("/employees", {{"first_name", "Zodwa"},
                                                  {"last_name", "Khoza"},
                                                  {"email", "zodwa@karoo.co.za"},
                                                  {"phone", "+27825550107"},
                                                  {"position", "Planner"},
                                                  {"department", "Operations"},
                                                  {"hire_date", "2026-03-01"},
                                                  {"salary", 25000},
                                                  {"employee_id", "ZK-7"}})
                                  .value("employee")
                                  .toObject();
        // Stops here if the employee was not created, before a screen is opened for someone who
        // does not exist.
        QVERIFY(!e.isEmpty());
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/payroll/employee/ZK-7?tab=deductions");
        QVERIFY(app.waitSettled());
        auto* s = screen<EmployeeDetailScreen>(app);
        QTRY_VERIFY(s->shell()->contentShown());
        EmployeePayTab* deductions = s->payTab("deductions");
        QTRY_COMPARE(deductions->list()->stateText(), QString("No deductions assigned."));
        // The assignable types are waited for separately from the assigned list, since the dialog
        // needs them to offer a choice.
        QTRY_VERIFY(!deductions->types().isEmpty());
        AssignDialog* d = deductions->openAssign();
        d->search("MEDICAL");
        QCOMPARE(d->entries().size(), 1);
        // Only the start is matched, so the way the amount after R is formatted is left open.
        QVERIFY(d->entries().first().startsWith("Medical aid\nFixed • Basic • default R"));
        d->search("nothing");
        // A search without matches still yields one entry, the placeholder text, so a count of 1
        // alone does not prove a hit.
        QCOMPARE(d->entries(), QStringList{"No matching types."});
        d->search("");
        qint64 medical = 0;
        for (const QJsonValue& t : deductions->types())
            if (t.toObject().value("name") == "Medical aid") medical = t.toObject().value("id").toInteger();
        d->choose(medical);
        QVERIFY(!d->request().contains("value")); // a blank value sends none
        QVERIFY(d->entries().join('\n').contains("Selected"));
        d->saveButton()->click();
        QTRY_COMPARE(s->banners()->success(), QString("Deduction added successfully"));
        QTRY_COMPARE(deductions->list()->records().size(), 1);
        // No value was sent, so the amount is the type's own default of 1800.
        QCOMPARE(deductions->list()->records().at(0).toObject().value("amount").toDouble(), 1800.0);
        shootAllLooks(app, "employee-deductions");

        // An allowance: picking the type pre-selects its own calculation as the override.
        s->openTab("allowances");
        EmployeePayTab* allowances = s->payTab("allowances");
        QTRY_VERIFY(!allowances->types().isEmpty());
        AssignDialog* a = allowances->openAssign();
        // Takes the first type as Travel, posted at the top of this test.
        const qint64 travel = allowances->types().at(0).toObject().value("id").toInteger();
        a->choose(travel);
        // The exact comparison also proves that neither a value nor a basis is sent when the user
        // has typed nothing.
        QCOMPARE(a->request(), (QJsonObject{{"allowance_type_id", travel}, {"type", "percent"}}));
        a->saveButton()->click();
        QTRY_COMPARE(s->banners()->success(), QString("Allowance added successfully"));
        QTRY_COMPARE(allowances->list()->records().size(), 1);
        // 10 percent of the 25000 salary is 2500.
        QCOMPARE(allowances->list()->records().at(0).toObject().value("amount").toDouble(), 2500.0);

        // Contributions: load when opened; with every active type assigned, "Assign Contribution" is off.
        s->openTab("employer_contributions");
        EmployeePayTab* contributions = s->payTab("employer_contributions");
        contributions->reload();
        QTRY_VERIFY(!contributions->types().isEmpty());
        QTRY_VERIFY(contributions->addButton()->isEnabled());
        for (const QJsonValue& t : contributions->types()) {
            // Inactive types are skipped, as the button depends on the active ones alone.
            if (!pay_type_rules::isActive(t.toObject())) continue;
            // QPointer turns null when the dialog is destroyed; a raw pointer would be left
            // dangling and could not be tested.
            QPointer<AssignDialog> c = contributions->openAssign();
            c->choose(t.toObject().value("id").toInteger());
            c->saveButton()->click();
            QTRY_VERIFY(!c); // closed and gone once assigned
        }
        QTRY_VERIFY(!contributions->addButton()->isEnabled());
        shootAllLooks(app, "employee-contributions");
        // The report loads when its tab opens, with the set-up valued and the employer's estimate.
        EmployeeReportTab* report = s->report();
        QCOMPARE(report->stateText(), QString("No employee payroll report loaded yet."));
        s->openTab("report");
        report->reload();
        // On failure the report's state text is printed, which tells a load error from a missing
        // section.
        QTRY_VERIFY2(report->text().contains("Payroll Configuration"), qPrintable(report->stateText()));
        QVERIFY(plain(report->text()).contains("Deduction: Medical aid"));
        QVERIFY(report->text().contains("Unconfigured")); // no department or title linked
        // The start lies a month after the end, and the message is expected at once, without
        // waiting for a reply.
        report->setRange("2026-04-01", "2026-03-01");
        report->apply();
        QCOMPARE(report->stateText(), QString("Report start date cannot be after the end date"));
        shootAllLooks(app, "employee-report");

        // Unassigning gives the button back.
        contributions->remove(contributions->list()->records().at(0).toObject());
        QTRY_COMPARE(s->banners()->success(), QString("Employer contribution unassigned successfully"));
        // With one assignment removed, an active type is free again, so the button comes back.
        QTRY_VERIFY(contributions->addButton()->isEnabled());
    }

    void single_family_screens() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/payroll/allowances/types");
        QVERIFY(app.waitSettled());
        auto* s = screen<PayTypeFamilyScreen>(app);
        QVERIFY(s);
        StepFormDialog* d = s->openSheet();
        d->setField("name", "Housing");
        d->setField("type", "fixed");
        d->setField("value", "lots");
        d->submit();
        // Text that is not a number gets its own message, separate from the range rules.
        QCOMPARE(d->error(), QString("Value must be a number"));
        // A space between thousands and a decimal comma are both accepted on input.
        d->setField("value", "3 000,00");
        d->submit();
        QTRY_COMPARE(s->banners()->success(), QString("Allowance created successfully"));
        QTRY_VERIFY(names(s->list()).contains("Housing"));
        shootAllLooks(app, "allowance-types");

        // Employer contributions: paged, searched 400 ms after the last keystroke.
        for (int i = 0; i < 3; ++i)
            post("/employer-contributions/types", {{"name", QStringLiteral("Provident %1").arg(i)},
                                                   {"type", "percent"},
                                                   {"value", 4},
                                                   {"basis", "all"}});
        app.open("/payroll/employer-contributions");
        QVERIFY(app.waitSettled());
        // The same class serves this address too, but the screen is fetched again because the
        // earlier pointer belongs to the previous navigation.
        s = screen<PayTypeFamilyScreen>(app);
        QTRY_VERIFY(names(s->list()).contains("SDL"));
        s->search()->setText("provident");
        // Polling covers the search delay. Only Provident 0, 1 and 2 match; "Pension match" and
        // SDL drop out.
        QTRY_COMPARE(s->list()->records().size(), 3);
        QCOMPARE(s->list()->pagerText(), QString("Page 1 of 1"));
        shootAllLooks(app, "employer-contributions");
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(PayTypeScreensTest)
#include "test_pay_type_screens.moc"
