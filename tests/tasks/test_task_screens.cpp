// The task screen driven as a user would, against the real service: a task created, moved across
// the board by a drop and by the keyboard, a subtask added, a viewer's move put back with the
// service's reason, and time tracked across a restart of the program and added once; screenshots
// light and dark at 1366 and 700 px wide (NORVY_SCREENSHOT_DIR).
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "core/LocalStore.h"
#include "nav/Router.h"
#include "projects/PerformanceFilter.h"
#include "projects/ProjectPerformanceScreen.h"
#include "tasks/TaskCreateDialog.h"
#include "tasks/TaskInviteDialog.h"
#include "tasks/TaskPerformanceScreen.h"
#include "tasks/TaskWorkspaceDialog.h"
#include "tasks/TasksScreen.h"
#include "tasks/TimeTracker.h"
#include "ui/Board.h"
#include "ui/BoardLane.h"
#include "ui/Notices.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

namespace {
void drop(BoardLane* lane, const QString& id) {
    QMimeData data;
    data.setData(BoardLane::kMimeType, id.toUtf8());
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lane->viewport(), &enter);
    QDropEvent dropped(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lane->viewport(), &dropped);
}
} // namespace

class TaskScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me, viewer;
    QString token;
    qint64 pid = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    static void shoot(QWidget& w, const QString& name) {
        QTest::qWait(300);
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QVERIFY(w.grab().save(QDir(dir).filePath(name + ".png")));
    }
    QJsonObject stored(qint64 id) {
        return server.call("GET", path(QStringLiteral("/tasks/%1").arg(id)), {}, token).record("task");
    }
    qint64 create(const QJsonObject& form) {
        return server.call("POST", path("/tasks"), form, token).record("task").value("id").toInteger();
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("taskscreens@example.co.za");
        token = me.value("tokens").toObject().value("access_token").toString();
        pid = me.value("portfolio").toObject().value("id").toInteger();
        server.call("POST", path("/invite"), {{"email", "viewer@mthembu.co.za"}, {"role", "viewer"}}, token);
        QString invitation;
        for (const QJsonValue& v :
             server.call("GET", path("/invitations"), {}, token).body.value("data").toArray())
            invitation = v.toObject().value("token").toString();
        server.call("POST", "/portfolios/invitations/accept",
                    {{"token", invitation},
                     {"first_name", "Sipho"},
                     {"last_name", "Dlamini"},
                     {"password", "Str0ng!pass"}});
        viewer =
            server
                .call("POST", "/auth/login", {{"email", "viewer@mthembu.co.za"}, {"password", "Str0ng!pass"}})
                .body.value("data")
                .toObject();
        QVERIFY(viewer.contains("tokens"));
    }

    // Created, dropped on In Progress, moved on by Ctrl+Right, a subtask added under it.
    void aTaskAcrossTheBoard() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/tasks?view=board");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* tasks = steps::screen<TasksScreen>(app);
        QCOMPARE(tasks->view(), "board");
        TaskCreateDialog* dialog = tasks->openCreate();
        QVERIFY(!dialog->createButton()->isEnabled());
        dialog->titleField()->setText("Install geyser at Sea Point");
        dialog->addTag("plumbing");
        dialog->addTag("plumbing");
        QCOMPARE(dialog->tags(), QStringList{"plumbing"});
        dialog->createButton()->click();
        QTRY_COMPARE(tasks->board()->cardTitles("todo"), QStringList{"Install geyser at Sea Point"});
        const qint64 id = tasks->tasks().first().toObject().value("id").toInteger();
        QCOMPARE(stored(id).value("tags").toArray(), QJsonArray{"plumbing"});

        drop(tasks->board()->lane("in_progress"), QString::number(id));
        QTRY_COMPARE(tasks->board()->cardTitles("in_progress"), QStringList{"Install geyser at Sea Point"});
        QTRY_COMPARE(stored(id).value("status").toString(), "in_progress");
        QCOMPARE(stored(id).value("completion_percentage").toInt(), 25);

        BoardLane* lane = tasks->board()->lane("in_progress");
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        lane->setFocus();
        lane->setCurrentRow(0);
        QTest::keyClick(lane, Qt::Key_Right, Qt::ControlModifier);
        QTRY_COMPARE(stored(id).value("status").toString(), "review"); // In Review is sent as review
        QCOMPARE(stored(id).value("completion_percentage").toInt(), 75);
        QCOMPARE(tasks->board()->cardTitles("in_review"), QStringList{"Install geyser at Sea Point"});
        // Dropped back on its own column: said so, and nothing is sent.
        drop(tasks->board()->lane("in_review"), QString::number(id));
        const QStringList said = w.context().notices->statusTexts();
        QVERIFY(said.contains("Dragging: Install geyser at Sea Point"));
        QVERIFY(said.contains("Task dropped with no status change"));
        QCOMPARE(stored(id).value("status").toString(), "review");
        QCOMPARE(tasks->board()->cardTitles("in_review"), QStringList{"Install geyser at Sea Point"});

        TaskCreateDialog* sub = tasks->openCreate({}, tasks->taskById(id));
        sub->titleField()->setText("Fetch the 150 l geyser");
        sub->createButton()->click();
        QTRY_COMPARE(stored(id).value("subtasks").toArray().size(), 1);
        QTRY_VERIFY(tasks->taskById(id).value("subtask_count").toInt() == 1);
        shoot(w, "tasks-board-1366-light");
    }

    // An invitation from the task screen; a second one for the same address says so.
    void inviteFromTheTaskScreen() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/tasks");
        QVERIFY(app.waitSettled());
        auto* tasks = steps::screen<TasksScreen>(app);
        TaskInviteDialog* invite = tasks->openInvite();
        invite->emailField()->setText("zanele@mthembu.co.za");
        invite->send();
        QTRY_VERIFY(tasks->banners()->success().startsWith("User invited successfully!"));
        invite = tasks->openInvite();
        invite->emailField()->setText("viewer@mthembu.co.za");
        invite->send();
        QTRY_VERIFY(!invite->error().isEmpty());
    }

    // The silent reload keeps the card the user is on chosen, and shows what others changed.
    void theReloadKeepsTheChosenCard() {
        const qint64 mine = create({{"title", "Card I am on"}});
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/tasks?view=board");
        QVERIFY(app.waitSettled());
        auto* tasks = steps::screen<TasksScreen>(app);
        BoardLane* lane = tasks->board()->lane("todo");
        QTRY_VERIFY(lane->count() > 0);
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        for (int i = 0; i < lane->count(); ++i)
            if (lane->item(i)->data(Qt::UserRole).toString() == QString::number(mine)) lane->setCurrentRow(i);
        lane->setFocus();
        create({{"title", "Added by a colleague"}});
        const int before = tasks->loads();
        tasks->reload(true);
        QTRY_VERIFY(tasks->loads() > before);
        QTRY_VERIFY(tasks->board()->cardTitles("todo").contains("Added by a colleague"));
        QVERIFY(lane->currentItem());
        QCOMPARE(lane->currentItem()->data(Qt::UserRole).toString(), QString::number(mine));
    }

    // A viewer's drop is put back with the service's reason.
    void aRefusedMoveGoesBack() {
        const qint64 id = create({{"title", "Read only for viewers"}});
        AppHarness app(server.baseUrl());
        app.storeSession(viewer);
        app.open("/tasks?view=board");
        QVERIFY(app.waitSettled());
        auto* tasks = steps::screen<TasksScreen>(app);
        QTRY_VERIFY(tasks->board()->cardTitles("todo").contains("Read only for viewers"));
        drop(tasks->board()->lane("completed"), QString::number(id));
        QTRY_VERIFY(!tasks->board()->errorText().isEmpty());
        QVERIFY(tasks->board()->cardTitles("todo").contains("Read only for viewers"));
        QVERIFY(!tasks->board()->cardTitles("completed").contains("Read only for viewers"));
        QCOMPARE(stored(id).value("status").toString(), "todo");
    }

    // A run started, the program closed and opened again an hour and a half later: the tracker is
    // still running, and saving adds the run once.
    void timeTrackedAcrossARestart() {
        const qint64 id = create({{"title", "Quote the Woodstock job"}});
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/tasks");
        QVERIFY(app.waitSettled());
        TimeTracker* tracker = steps::screen<TasksScreen>(app)->tracker();
        tracker->start();
        QVERIFY(!tracker->running()); // nothing chosen yet
        tracker->selectTask(id);
        tracker->start();
        QVERIFY(tracker->running());
        const QString key = tracker->storeKey();
        app.close();

        // What the store holds, as if the run had started 90 minutes ago.
        QSettings settings(app.settingsFile(), QSettings::IniFormat);
        QJsonObject state = QJsonDocument::fromJson(settings.value(key).toString().toUtf8()).object();
        QVERIFY(state.value("startedAt").toInteger() > 0);
        state.insert("startedAt", QDateTime::currentMSecsSinceEpoch() - 5400 * 1000);
        settings.setValue(key, QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
        settings.sync();

        app.open("/tasks");
        QVERIFY(app.waitSettled());
        tracker = steps::screen<TasksScreen>(app)->tracker();
        QVERIFY(tracker->running());
        QCOMPARE(tracker->selectedTask(), id);
        QVERIFY(tracker->elapsedSeconds() >= 5400);
        tracker->save();
        QTRY_VERIFY(!tracker->running() && tracker->elapsedSeconds() == 0);
        QTRY_COMPARE(stored(id).value("actual_hours").toDouble(), 1.5);
        tracker->save(); // nothing left to add
        QTest::qWait(300);
        QCOMPARE(stored(id).value("actual_hours").toDouble(), 1.5);
    }

    // Saving without edits sends nothing; an edit sends only itself; the composer adds a subtask.
    void theWorkspace() {
        const qint64 id = create({{"title", "Tile the bathroom"}, {"estimated_hours", 0}});
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/tasks");
        QVERIFY(app.waitSettled());
        auto* tasks = steps::screen<TasksScreen>(app);
        QTRY_VERIFY(!tasks->taskById(id).isEmpty());
        TaskWorkspaceDialog* ws = tasks->openWorkspace(tasks->taskById(id));
        QSignalSpy notices(ws, &TaskWorkspaceDialog::changed);
        ws->save();
        QCOMPARE(notices.takeFirst().first().toString(), "No changes to save");
        ws->composer()->setText("Buy grout");
        ws->addSubtask();
        QTRY_COMPARE(stored(id).value("subtasks").toArray().size(), 1);
        ws->titleField()->setText("Tile the main bathroom");
        QCOMPARE(ws->changes().keys(), QStringList{"title"});
        ws->save();
        QTRY_COMPARE(stored(id).value("title").toString(), "Tile the main bathroom");
    }

    // The workspace shows the task's activity, edits a subtask in place (nothing changed sends
    // nothing) and saves the chosen collaborators.
    void workspaceCollaboratorsAndSubtasks() {
        const qint64 id = create({{"title", "Paint the shopfront"}});
        const qint64 sub = create({{"title", "Buy paint"}, {"parent_task_id", id}});
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/tasks");
        QVERIFY(app.waitSettled());
        auto* tasks = steps::screen<TasksScreen>(app);
        QTRY_VERIFY(!tasks->taskById(id).isEmpty());
        TaskWorkspaceDialog* ws = tasks->openWorkspace(tasks->taskById(id));
        QSignalSpy notices(ws, &TaskWorkspaceDialog::changed);
        QVERIFY(ws->headerText().startsWith("Task Workspace · 1 subtask\nPaint the shopfront"));
        QVERIFY(ws->activityText().contains("Recent activity\nCreated: "));
        QVERIFY(ws->activityText().contains("Created by: "));
        QVERIFY(ws->activityText().contains("Subtasks: 1 linked"));
        QCOMPARE(ws->collaboratorsText(), "Select collaborators");

        QVERIFY(ws->editSubtask(sub));
        shoot(*ws, "task-workspace-light");
        ws->saveSubtask();
        QCOMPARE(notices.takeFirst().first().toString(), "No subtask changes to save");
        QVERIFY(ws->editSubtask(sub));
        ws->subtaskTitle()->setText("Buy primer and paint");
        ws->saveSubtask();
        QTRY_COMPARE(stored(sub).value("title").toString(), "Buy primer and paint");

        const qint64 user = viewer.value("user").toObject().value("id").toInteger();
        QVERIFY(user > 0);
        ws->setCollaborators({user});
        QVERIFY(ws->assigneesChanged());
        ws->save();
        QTRY_COMPARE(stored(id).value("collaborators").toArray().size(), 1);
        QCOMPARE(stored(id).value("collaborators").toArray().first().toObject().value("id").toInteger(),
                 user);
    }

    // The project selector offers active projects at first, narrows by name and by status chip,
    // and says when nothing is left.
    void theProjectSelector() {
        for (const auto& [name, status] :
             {std::pair{"Gardens clinic", "active"}, {"Gardens depot", "on_hold"}})
            server.call("POST", path("/projects"), {{"name", name}, {"status", status}}, token);
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/tasks");
        QVERIFY(app.waitSettled());
        auto* tasks = steps::screen<TasksScreen>(app);
        QTRY_VERIFY(tasks->projectEntries().join('|').contains("Gardens clinic"));
        QVERIFY(!tasks->projectEntries().join('|').contains("Gardens depot"));
        tasks->setProjectStatus("on_hold");
        QVERIFY(tasks->projectEntries().join('|').contains("Gardens depot (0)"));
        tasks->setProjectStatus({});
        tasks->projectSearch()->setText("garDENS C");
        QCOMPARE(tasks->projectEntries().size(), 2);
        QVERIFY(tasks->projectEntries().last().startsWith("Gardens clinic"));
        tasks->projectSearch()->setText("Wynberg");
        QCOMPARE(tasks->projectEntries().last(), "No projects found");
    }

    // The performance screens read what the service computed; the export's file name follows the period.
    void performanceReports() {
        create({{"title", "Overdue on purpose"},
                {"priority", "urgent"},
                {"due_date", QDate::currentDate().addDays(-2).toString("yyyy-MM-dd")}});
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/reporting/tasks");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* tasks = steps::screen<TaskPerformanceScreen>(app);
        QTRY_VERIFY(!tasks->report().isEmpty());
        QVERIFY(tasks->text().contains("Overdue on purpose"));
        QVERIFY(tasks->text().contains("Urgent — Total Tasks"));
        QCOMPARE(tasks->fileName(), QStringLiteral("task-performance_%1_all_current.pdf").arg(pid));
        QVERIFY(tasks->pdfData().contains("generated_at"));
        tasks->filter()->setRange("2026-01-01", {});
        QCOMPARE(tasks->filter()->shownText(), "Showing data from 1 Jan 2026 to present");
        QCOMPARE(tasks->fileName(), QStringLiteral("task-performance_%1_2026-01-01_current.pdf").arg(pid));
        shoot(w, "task-performance-1366-light");
        w.context().router->navigate("/reporting/projects");
        QVERIFY(app.waitSettled());
        auto* projects = steps::screen<ProjectPerformanceScreen>(app);
        QTRY_VERIFY(!projects->report().isEmpty());
        QVERIFY(projects->text().contains("No manager performance data"));
        shoot(w, "project-performance-1366-light");
    }

    // With the service gone: the error and "Retry" on the list and the board, never an empty list.
    void failedLoadShowsRetry() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/tasks?view=list");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        const int port = QUrl(server.baseUrl()).port();
        server.stop();
        w.context().router->navigate("/tasks?view=list&again=1");
        QVERIFY(app.waitSettled(40000));
        auto* tasks = steps::screen<TasksScreen>(app);
        QTRY_VERIFY(tasks->list()->state()->isError());
        QVERIFY(tasks->board()->hasFailed());
        QVERIFY2(!tasks->summaryText().contains('0'), qPrintable(tasks->summaryText()));
        shoot(w, "tasks-error");
        QVERIFY(server.start({"--port", QString::number(port)}));
        QTest::mouseClick(tasks->list()->state()->findChild<QPushButton*>("retry"), Qt::LeftButton);
        QTRY_VERIFY(!tasks->list()->records().isEmpty());
    }

    void listCalendarAndScreenshots_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void listCalendarAndScreenshots() {
        QFETCH(QString, theme);
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        create({{"title", "Site meeting in Bellville " + theme}, {"due_date", today}, {"priority", "high"}});
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(me);
        AppWindow& w = app.open("/tasks?view=list");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* tasks = steps::screen<TasksScreen>(app);
        QTRY_VERIFY(tasks->list()->records().size() >= 1);
        QVERIFY(tasks->summaryText().contains(" tasks • "));
        shoot(w, "tasks-list-1366-" + theme);
        w.resize(700, 768);
        shoot(w, "tasks-list-700-" + theme);
        w.resize(1366, 768);
        tasks->setView("calendar");
        QVERIFY(tasks->calendarText().contains("Site meeting in Bellville " + theme));
        QVERIFY(tasks->calendarText().startsWith("Tasks for " +
                                                 QLocale(QLocale::English, QLocale::UnitedStates)
                                                     .toString(QDate::currentDate(), "dddd, MMMM d, yyyy")));
        shoot(w, "tasks-calendar-1366-" + theme);
        tasks->setView("board");
        shoot(w, "tasks-board-1366-" + theme);
        w.resize(700, 768);
        shoot(w, "tasks-board-700-" + theme);
    }
};

QTEST_MAIN(TaskScreensTest)
#include "test_task_screens.moc"
