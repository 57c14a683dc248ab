// The project screens driven as a user would, against the real service: the list with its tabs
// and dialogs, the page edited in place with its figures and "Invoice Unbilled Time", and the
// client report with its send dialog; screenshots light and dark at 1366 and 700 px wide
// (NORVY_SCREENSHOT_DIR), and the error with "Retry" once the service is gone.
#include "AppHarness.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "nav/Router.h"
#include "projects/ProjectCancelDialog.h"
#include "projects/ProjectDetailScreen.h"
#include "projects/ProjectDialog.h"
#include "projects/ProjectListScreen.h"
#include "projects/ProjectReportScreen.h"
#include "projects/ProjectRules.h"
#include "ui/DetailShell.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

// Runs the project screens inside the test process against a service started once in initTestCase,
// whose token, portfolio id and client id the later tests share. The screen tests put records in
// place through createProject() and createTask(), open an AppHarness with the stored session, wait
// for it to settle and then act on the widgets returned by screen(). Records stay in the service
// from one test to the next, and Qt Test runs the slots in the order they are declared, so the
// counts expected here depend on that order. The last test stops the service and needs to stay
// last.
class ProjectScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me;
    QString token;
    // Both are 0 until initTestCase fills them; path() builds its routes from pid, so no route is
    // valid before that.
    qint64 pid = 0, client = 0;

    // With pid 7, path("/projects") gives "/portfolios/7/projects". The tail is put in last, so a
    // percent sign inside it is not taken for a placeholder.
    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    // The wait comes before the check of the directory, so pending layout and paint events run for
    // 300 ms even when no picture is saved. A failed save is recorded as a test failure, but
    // QVERIFY returns from this helper only, and the calling test goes on.
    static void shoot(QWidget& w, const QString& name) {
        QTest::qWait(300);
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QVERIFY(w.grab().save(QDir(dir).filePath(name + ".png")));
    }
    // Gives null when the screen now showing is of another type, so call it after the navigation
    // has settled. The pointer lasts as long as that screen does: fetch it again after a change of
    // address, as createWithANameOnly does.
    template <typename T> T* screen(AppHarness& app) {
        return qobject_cast<T*>(app.window().host()->currentScreen());
    }
    // Goes straight to the service and leaves the screens out of it. A reply without an id reads
    // as 0, because toInteger() falls back to 0, and the status is not looked at here.
    qint64 createProject(const QJsonObject& form) {
        return server.call("POST", path("/projects"), form, token).record("project").value("id").toInteger();
    }
    qint64 createTask(const QJsonObject& form) {
        return server.call("POST", path("/tasks"), form, token).record("task").value("id").toInteger();
    }

private slots:
    // Qt Test calls this once before the tests. The whole registration reply is kept in "me"
    // because storeSession() takes it as the signed-in session, while the token and portfolio id
    // serve the direct calls. The client has to exist before createWithANameOnly, which expects it
    // to be chosen without being picked.
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("projectscreens@example.co.za");
        token = me.value("tokens").toObject().value("access_token").toString();
        pid = me.value("portfolio").toObject().value("id").toInteger();
        client = server
                     .call("POST", path("/clients"),
                           {{"first_name", "Thandi"},
                            {"last_name", "Mthembu"},
                            {"email", "thandi@mthembu.co.za"},
                            {"company", "Mthembu Plumbing (Pty) Ltd"},
                            {"phone", "+27 21 555 0134"},
                            {"address", "12 Loop Street"},
                            {"city", "Cape Town"},
                            {"state", "Western Cape"},
                            {"zip_code", "8001"}},
                           token)
                     .record("client")
                     .value("id")
                     .toInteger();
        QVERIFY(client > 0);
    }

    // Deadlines are counted from today, so the rows stay late whenever the test runs. They pin
    // down that the tabs overlap: a late project on hold belongs to "on_hold" and to "overdue" at
    // once, a cancelled one can still be overdue, a completed one is not, and a project with no
    // status counts as active.
    void rules_data() {
        QTest::addColumn<QJsonObject>("project");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("in");
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
        QTest::newRow("on hold, late: on hold")
            << QJsonObject{{"status", "on_hold"}, {"deadline", yesterday}} << "on_hold" << true;
        QTest::newRow("on hold, late: overdue")
            << QJsonObject{{"status", "on_hold"}, {"deadline", yesterday}} << "overdue" << true;
        QTest::newRow("cancelled, late: overdue")
            << QJsonObject{{"status", "cancelled"}, {"deadline", yesterday}} << "overdue" << true;
        QTest::newRow("completed, late: not overdue")
            << QJsonObject{{"status", "completed"}, {"deadline", yesterday}} << "overdue" << false;
        QTest::newRow("no status: active") << QJsonObject{{"name", "x"}} << "active" << true;
    }
    // Runs once for each row of rules_data, which Qt Test pairs with this slot by name.
    void rules() {
        QFETCH(QJsonObject, project);
        QFETCH(QString, tab);
        QFETCH(bool, in);
        QCOMPARE(project_rules::inTab(project, tab), in);
    }

    void cancelNeedsTheWord() {
        // "Cancel " with its trailing space passes while "cancelled" does not: the typed text is
        // tidied and then compared as a whole word, not by how it begins.
        QVERIFY(project_rules::confirmsCancel("Cancel "));
        QVERIFY(!project_rules::confirmsCancel("cancelled"));
        QCOMPARE(project_rules::subtitle(1, 0), "1 project • 0 completed");
        QCOMPARE(project_rules::badgeText("on_hold"), "On hold");
        QCOMPARE(project_rules::monthFirst("2025-03-15"), "Mar 15, 2025");
        const QJsonObject reminder =
            project_rules::deadlineReminder({{"name", "Sea Point"}, {"deadline", "2027-03-31"}}, 4, 9);
        QCOMPARE(reminder.value("title").toString(), "Project Deadline: Sea Point");
        QCOMPARE(reminder.value("description").toString(), "Deadline for project: Sea Point");
        // The stored start is turned into local time before it is compared, so nine o'clock means
        // the user's own morning and the check holds in whatever time zone the test runs.
        QCOMPARE(QDateTime::fromString(reminder.value("start_datetime").toString(), Qt::ISODateWithMs)
                     .toLocalTime()
                     .time(),
                 QTime(9, 0));
    }

    // Only a name, in a portfolio with a client: the first client is the project's.
    void createWithANameOnly() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        // The "new=1" in the address makes the list open with its create dialog already up, which
        // is why the dialog can be looked up without a click.
        app.open("/projects?new=1");
        QVERIFY(app.waitSettled());
        auto* list = screen<ProjectListScreen>(app);
        auto* dialog = list->findChild<ProjectDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->loaded());
        QCOMPARE(dialog->toggleButton()->text(), "Show Full");
        // An empty name is refused inside the dialog, which stays open: the same dialog is then
        // filled in and submitted again below.
        dialog->submit();
        QCOMPARE(dialog->error(), "Project name is required");
        dialog->nameField()->setText("Sea Point renovation");
        // A QPointer turns null when its object is destroyed. Waiting for that makes sure screen()
        // below returns the fresh list and not the one being replaced, whose raw pointer would
        // dangle.
        const QPointer<ProjectListScreen> first(list);
        dialog->submit();
        // Closing the dialog takes "new" off the address, which opens the list afresh.
        QTRY_VERIFY(!app.path().contains("new=1"));
        QTRY_VERIFY(first.isNull());
        QVERIFY(app.waitSettled());
        list = screen<ProjectListScreen>(app);
        // The count of one holds only while no earlier test has made a project in this portfolio,
        // so tests that create projects belong after this one.
        QTRY_COMPARE(list->subtitle(), "1 project • 0 completed");
        const QJsonObject p = list->list()->records().first().toObject();
        QCOMPARE(p.value("client_id").toInteger(), client);
        QCOMPARE(p.value("status").toString(), "active");
        QCOMPARE(list->tabText("active"), "Active (1)");
    }

    // Each new deadline leaves a reminder in the planner; earlier ones stay.
    void deadlinesLeaveReminders() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/projects");
        QVERIFY(app.waitSettled());
        auto* list = screen<ProjectListScreen>(app);
        ProjectDialog* create = list->openCreate();
        QTRY_VERIFY(create->loaded());
        create->nameField()->setText("Reminded project");
        create->submit();
        // Counts the planner's events by title, asking the service itself and not the screen. The
        // comparison yields 0 or 1 and is added to n. The range runs from today to 90 days ahead,
        // so it must cover both the deadline the dialog saves and the one 45 days away set below.
        const auto reminders = [&] {
            const QString range = QStringLiteral("/calendar/events?start_date=%1&end_date=%2")
                                      .arg(QDate::currentDate().toString("yyyy-MM-dd"),
                                           QDate::currentDate().addDays(90).toString("yyyy-MM-dd"));
            int n = 0;
            for (const QJsonValue& e :
                 server.call("GET", range, {}, token).body.value("data").toObject().value("events").toArray())
                n += e.toObject().value("title").toString() == "Project Deadline: Reminded project";
            return n;
        };
        // The test has typed only a name, yet one reminder is expected: the deadline comes from
        // the dialog itself.
        QTRY_COMPARE(reminders(), 1);
        QTRY_VERIFY(!list->list()->records().isEmpty());
        QJsonObject project;
        // Looked up by name because the project made by the previous test is in the list too.
        for (const QJsonValue& v : list->list()->loaded())
            if (v.toObject().value("name").toString() == "Reminded project") project = v.toObject();
        QVERIFY(!project.isEmpty());
        ProjectDialog* edit = list->openEdit(project);
        QTRY_VERIFY(edit->loaded());
        // Forty-five days ahead is inside the 90 days that reminders() asks for; a date beyond
        // that range would leave the count at 1.
        edit->findChild<QDateEdit*>("projectDeadline")->setDate(QDate::currentDate().addDays(45));
        edit->submit();
        QTRY_COMPARE(reminders(), 2);
    }

    void tabsCancelAndTheReportWithoutAClient() {
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
        // One record serves the whole test: late and on hold, it shows under two tabs; made
        // without a client, it has its report refused; and in the end it is cancelled. Unlike the
        // dialog, the service does not fill in a client by itself.
        const qint64 late =
            createProject({{"name", "Late on hold"}, {"status", "on_hold"}, {"deadline", yesterday}});
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/projects");
        QVERIFY(app.waitSettled());
        auto* list = screen<ProjectListScreen>(app);
        QTRY_VERIFY(list->tabText("overdue").startsWith("Overdue ("));
        list->selectTab("overdue");
        // Exactly one is expected, so tests that run earlier must not leave a project behind whose
        // deadline has passed.
        QTRY_COMPARE(list->list()->records().size(), 1);
        list->selectTab("on_hold");
        QCOMPARE(list->list()->records().first().toObject().value("id").toInteger(), late);
        list->openReport(list->list()->records().first().toObject());
        QCOMPARE(list->banners()->error(), "This project has no client assigned");
        // The refusal happens on the list: the error appears in its banner and the address does
        // not move to the report.
        QCOMPARE(app.path(), "/projects");

        list->askCancel(list->list()->records().first().toObject());
        auto* cancel = list->findChild<ProjectCancelDialog*>();
        cancel->field()->setText("cancelled");
        QVERIFY(!cancel->confirmButton()->isEnabled());
        // The button follows the text as it is typed, by the same rule that cancelNeedsTheWord
        // checks directly.
        cancel->field()->setText("Cancel ");
        QVERIFY(cancel->confirmButton()->isEnabled());
        cancel->confirmButton()->click();
        QTRY_COMPARE(list->banners()->success(), "Project cancelled successfully");
        list->selectTab("cancelled");
        QTRY_COMPARE(list->list()->records().size(), 1);
    }

    // The page edited in place; its figures come from the tasks' time; unbilled time becomes a draft.
    void detailEditsInPlaceAndInvoicesTime() {
        const qint64 id = createProject({{"name", "Khayelitsha clinic"},
                                         {"client_id", client},
                                         {"hourly_rate", "450"},
                                         {"budget", "10000"}});
        const qint64 task = createTask({{"title", "Wiring"}, {"project_id", id}, {"estimated_hours", 4}});
        // The run ends a minute ago and began 5400 seconds before that, so it lies wholly in the
        // past, with no end time ahead of the service's clock.
        const QDateTime end = QDateTime::currentDateTimeUtc().addSecs(-60);
        QCOMPARE(server
                     .call("POST", path(QStringLiteral("/tasks/%1/time-entries").arg(task)),
                           {{"started_at", end.addSecs(-5400).toString(Qt::ISODateWithMs)},
                            {"ended_at", end.toString(Qt::ISODateWithMs)}},
                           token)
                     .status,
                 201);
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open(QStringLiteral("/project/%1").arg(id));
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* detail = screen<ProjectDetailScreen>(app);
        QTRY_COMPARE(detail->tasks().size(), 1);
        // The run of 5400 s is 1.5 h; at R 450 an hour it costs R 675, and 675 of 10000 is 6.75 %,
        // shown as 7 %. The amounts use a decimal comma and, after the R, a non-breaking space,
        // which an ordinary space would not match.
        QCOMPARE(detail->shown("Actual Hours"), "1,50 h");
        QCOMPARE(detail->shown("Cost"), QString("R\u00a0675,00"));
        QCOMPARE(detail->shown("Budget Used"), "7%");
        QCOMPARE(detail->shown("Client"), "Mthembu Plumbing (Pty) Ltd");
        detail->setEditing(true);
        detail->nameField()->setText("Khayelitsha clinic fit-out");
        detail->progressField()->setValue(40);
        detail->save();
        QTRY_COMPARE(detail->shell()->banners()->success(), "Project updated successfully");
        // The new value is read back from the page after the save, and the page must have left
        // editing by itself: the test does not call setEditing(false).
        QTRY_COMPARE(detail->shown("Progress"), "40%");
        QVERIFY(!detail->editing());
        detail->invoiceUnbilled();
        QTRY_VERIFY(app.path().startsWith("/invoice/"));
        // Splitting "/invoice/12" at the slashes gives an empty part, "invoice" and "12", so the
        // id is part 2.
        const qint64 invoice = app.path().section('/', 2).toLongLong();
        const QJsonObject stored =
            server.call("GET", path(QStringLiteral("/invoices/%1").arg(invoice)), {}, token)
                .record("invoice");
        // The invoice holds the same 1.5 h at R 450, here as the service's own text with a decimal
        // point, not in the format of the screen.
        QCOMPARE(stored.value("balance_due").toString(), "675.00");
    }

    void reportShowsAndSends() {
        const qint64 id =
            createProject({{"name", "Report me"},
                           {"client_id", client},
                           {"deadline", QDate::currentDate().addDays(10).toString("yyyy-MM-dd")}});
        // One completed task out of two gives the completion rate of 50% looked for below.
        createTask({{"title", "Site survey"}, {"project_id", id}, {"status", "completed"}});
        createTask({{"title", "Quote materials"}, {"project_id", id}});
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open(QStringLiteral("/project-report/%1").arg(id));
        QVERIFY(app.waitSettled());
        auto* report = screen<ProjectReportScreen>(app);
        QTRY_VERIFY(report->shell()->contentShown());
        // Each text is passed to QVERIFY2 as the message too, so a failure names the one that is
        // missing.
        for (const char* expected :
             {"Total Tasks: 2", "Completion Rate: 50%", "Company: Mthembu Plumbing (Pty) Ltd", "Site survey",
              "Team Members: 0", "Report generated on"})
            QVERIFY2(report->text().contains(expected), expected);
        QVERIFY(report->pdfData().contains("generated_at"));
        report->openSend();
        auto* dialog = report->findChild<DialogFrame*>("sendReportDialog");
        auto* email = dialog->findChild<QLineEdit*>("reportEmail");
        // The address is already filled in from the project's client when the dialog opens.
        QCOMPARE(email->text(), "thandi@mthembu.co.za");
        auto* pdf = dialog->findChild<QCheckBox*>();
        pdf->setChecked(false); // no printing service in this test
        dialog->findChild<QPushButton*>("sendReportButton")->click();
        // No mail server is set up in this test: the banner says the report waits.
        QTRY_COMPARE(report->shell()->banners()->error(),
                     "Report: Queued: no mail server is set up — Set up e-mail");
    }

    // The theme's name also ends up in the project's name and in the picture files, so the second
    // run neither mixes up its project with the first nor overwrites its pictures.
    void screenshots_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void screenshots() {
        QFETCH(QString, theme);
        const qint64 id =
            createProject({{"name", "Woodstock office fit-out " + theme},
                           {"client_id", client},
                           {"hourly_rate", "520"},
                           {"budget", "85000"},
                           {"priority", "high"},
                           {"start_date", QDate::currentDate().addDays(-20).toString("yyyy-MM-dd")},
                           {"deadline", QDate::currentDate().addDays(25).toString("yyyy-MM-dd")},
                           {"description", "Partitioning, electrical and network points for 40 desks."}});
        for (const char* t : {"Electrical first fix", "Network cabling", "Partition walls"})
            createTask({{"title", t},
                        {"project_id", id},
                        {"estimated_hours", 12},
                        {"due_date", QDate::currentDate().addDays(7).toString("yyyy-MM-dd")}});
        AppHarness app(server.baseUrl());
        // Stored before open(), so the window starts in the wanted theme and does not have to
        // switch.
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(me);
        AppWindow& w = app.open("/projects");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        shoot(w, "projects-1366-" + theme);
        // Each narrow shot resizes the window already showing, and the width goes back to 1366
        // before the next page is opened.
        w.resize(700, 768);
        shoot(w, "projects-700-" + theme);
        w.resize(1366, 768);
        w.context().router->navigate(QStringLiteral("/project/%1").arg(id));
        QVERIFY(app.waitSettled());
        // The three tasks must have arrived before the picture is taken, or it could show the page
        // without them.
        QTRY_VERIFY(screen<ProjectDetailScreen>(app)->tasks().size() == 3);
        shoot(w, "project-1366-" + theme);
        w.resize(700, 768);
        shoot(w, "project-700-" + theme);
        w.resize(1366, 768);
        w.context().router->navigate(QStringLiteral("/project-report/%1").arg(id));
        QVERIFY(app.waitSettled());
        shoot(w, "project-report-1366-" + theme);
        screen<ProjectListScreen>(app);
        w.context().router->navigate("/projects");
        QVERIFY(app.waitSettled());
        screen<ProjectListScreen>(app)->openCreate();
        shoot(w, "project-create-1366-" + theme);
    }

    // With the service gone: the error and "Retry", never zeros.
    void failedLoadShowsRetry() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/projects");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        // The list has loaded once with the service running; from here on the requests fail,
        // although the session is still stored.
        server.stop();
        // The extra query makes this a different address from the one already showing. The
        // explicit limit on the next wait leaves time for the requests to fail.
        w.context().router->navigate("/projects?again=1");
        QVERIFY(app.waitSettled(40000));
        auto* list = screen<ProjectListScreen>(app);
        QTRY_VERIFY(list->list()->hasFailed());
        // A dash stands for a figure that is not known; a 0 would claim that there are no active
        // projects.
        QCOMPARE(list->figure("Active"), "—");
        shoot(w, "projects-error");
        // The id does not matter here: with the service stopped, the page has to reach its error
        // state whichever project is asked for.
        w.context().router->navigate("/project/1");
        QVERIFY(app.waitSettled(40000));
        QTRY_VERIFY(screen<ProjectDetailScreen>(app)->shell()->state()->isError());
        // Starts the service again so that it does not stay down after this test. A failed check
        // above returns before this line, one more reason to keep this test at the end.
        QVERIFY(server.start());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(ProjectScreensTest)
#include "test_project_screens.moc"
