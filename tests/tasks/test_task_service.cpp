// Tasks over real HTTP: subtasks one level deep, completing a parent with open subtasks, two people
// tracking one task, a run left overnight, assignees from the portfolio only, isolation between
// portfolios and roles, and task notifications.
#include "ServerFixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QtTest>

// Drives a running server with HTTP calls as four users (owner, editor, viewer and outsider) and
// compares status codes and JSON answers. Qt Test runs initTestCase first, which starts the server
// and fills the tokens and ids that the later slots share. The slots then run in the order they
// are declared and work in one portfolio whose tasks pile up from slot to slot, so list sizes and
// totals depend on what ran before. A typical slot makes a task with create(), acts on it with one
// user's token and reads it back with task() to compare the stored state.
class TaskServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    // A test picks who acts by the token it passes. The plain token is the portfolio owner's, and
    // strangerToken belongs to a user who is not invited into this portfolio.
    QString token, editorToken, viewerToken, strangerToken;
    // pid is the portfolio that path() builds on. These stay 0 until initTestCase has filled them.
    qint64 pid = 0, editorId = 0, strangerId = 0;

    // The id goes in first and the tail last, so a percent sign in the tail is not taken for a
    // placeholder. With pid 7, "/tasks" gives "/portfolios/7/tasks".
    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    // Unwraps the "data" object of an answer. If it is missing or not an object, the result is
    // empty, and the chained lookups that follow end in 0 or an empty string, so a failed call
    // shows up in the next comparison.
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    // Creates a task as the owner unless another token is given, and returns its id, or 0 when the
    // answer carries no task. QVERIFY cannot be used here because it expands to a plain return,
    // which a function with a result does not allow. The raw answer is logged instead, so a
    // refused form can be recognised in the output.
    qint64 create(const QJsonObject& form, const QString& as = {}) {
        const auto a = server.call("POST", path("/tasks"), form, as.isEmpty() ? token : as);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("task").toObject().value("id").toInteger();
    }
    // Fetches the task anew as the owner, so that checks look at what the server stored and not at
    // what a PATCH or POST echoed back.
    QJsonObject task(qint64 id) {
        return data(server.call("GET", path(QStringLiteral("/tasks/%1").arg(id)), {}, token))
            .value("task")
            .toObject();
    }
    // Posts a finished run of the given length that ended 30 seconds ago, so that its end lies in
    // the past when the server looks at it. For 5400 seconds the start is 90 minutes before that
    // end. The whole answer is returned because callers also check refusals.
    ServerFixture::Answer track(qint64 id, qint64 seconds, const QString& as, bool confirm = false) {
        const QDateTime end = QDateTime::currentDateTimeUtc().addSecs(-30);
        return server.call("POST", path(QStringLiteral("/tasks/%1/time-entries").arg(id)),
                           {{"started_at", end.addSecs(-seconds).toString(Qt::ISODateWithMs)},
                            {"ended_at", end.toString(Qt::ISODateWithMs)},
                            {"confirm_long", confirm}},
                           as);
    }
    // Brings a new user into the portfolio as an invited person would come in: the owner invites,
    // the invitation is accepted with a name and password, then a login gives the id and access
    // token. It needs token and pid to be set. A failed step is not reported here but ends in an
    // id of 0 and an empty token.
    QPair<qint64, QString> join(const QString& email, const QString& role) {
        server.call("POST", path("/invite"), {{"email", email}, {"role", role}}, token);
        QString invitation;
        // The invitation's token is looked up by e-mail in the owner's list. Here "data" is an
        // array, so the data() helper, which expects an object, would give nothing.
        for (const QJsonValue& v :
             server.call("GET", path("/invitations"), {}, token).body.value("data").toArray())
            if (v.toObject().value("email").toString() == email)
                invitation = v.toObject().value("token").toString();
        server.call("POST", "/portfolios/invitations/accept",
                    {{"token", invitation},
                     {"first_name", "Sipho"},
                     {"last_name", "Dlamini"},
                     {"password", "Str0ng!pass"}});
        // The login must use the same password as the acceptance above.
        const QJsonObject in =
            data(server.call("POST", "/auth/login", {{"email", email}, {"password", "Str0ng!pass"}}));
        return {in.value("user").toObject().value("id").toInteger(),
                in.value("tokens").toObject().value("access_token").toString()};
    }

private slots:
    void initTestCase() {
        // A skip inside initTestCase skips the whole test class, so a machine without the database
        // reports a skip and not a row of failures.
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // A failure in initTestCase keeps the other slots from running, so they do not go on with
        // empty tokens and a zero pid.
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("tasks@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        // Registered separately and not invited, this user has a valid login but no place in the
        // owner's portfolio. That lets later tests tell a foreign user from one who is not logged
        // in.
        const QJsonObject stranger = server.registerUser("outsider@example.co.za");
        strangerToken = stranger.value("tokens").toObject().value("access_token").toString();
        strangerId = stranger.value("user").toObject().value("id").toInteger();
        // join() invites with the owner's token into pid, so both must have been read before this
        // point.
        std::tie(editorId, editorToken) = join("editor@mthembu.co.za", "editor");
        viewerToken = join("viewer@mthembu.co.za", "viewer").second;
        // join() hands back an empty token when any of its steps failed, so this is where a broken
        // invitation or login is caught.
        QVERIFY(!editorToken.isEmpty() && !viewerToken.isEmpty());
    }

    void subtasksAreOneLevelDeep() {
        const qint64 project = data(server.call("POST", path("/projects"), {{"name", "Fit-out"}}, token))
                                   .value("project")
                                   .toObject()
                                   .value("id")
                                   .toInteger();
        const qint64 parent = create({{"title", "Electrical"}, {"project_id", project}});
        // No project is given here, so the project found on the child below can only have come
        // from its parent.
        const qint64 child = create({{"title", "First fix"}, {"parent_task_id", parent}});
        QVERIFY(child > 0);
        QCOMPARE(task(child).value("project_id").toInteger(), project); // takes the parent's project
        QCOMPARE(task(child).value("parent_task_title").toString(), "Electrical");
        // Called directly and not through create(), because the refusal itself is what is checked.
        // The chain would be Electrical, First fix, Too deep: one level more than allowed.
        const auto deeper =
            server.call("POST", path("/tasks"), {{"title", "Too deep"}, {"parent_task_id", child}}, token);
        QCOMPARE(deeper.status, 422);
        QVERIFY(deeper.body.value("errors").toObject().contains("parent_task_id"));
        // A task with subtasks cannot become a subtask itself, nor a task its own parent.
        const qint64 other = create({{"title", "Plumbing"}});
        // The parent already holds a child, so placing it under the other task would make three
        // levels, this time by moving a task and not by creating one.
        QCOMPARE(server
                     .call("PATCH", path(QStringLiteral("/tasks/%1").arg(parent)),
                           {{"parent_task_id", other}}, token)
                     .status,
                 422);
        QCOMPARE(server
                     .call("PATCH", path(QStringLiteral("/tasks/%1").arg(other)), {{"parent_task_id", other}},
                           token)
                     .status,
                 422);
        // The list nests subtasks under their parents; include_subtasks lists them as rows.
        const QJsonArray top = data(server.call("GET", path("/tasks"), {}, token)).value("tasks").toArray();
        // Stays false if the parent is absent from the list, so an empty or incomplete list fails
        // the check after the loop.
        bool nested = false;
        for (const QJsonValue& t : top) {
            // isNull() is false for a key that is missing, so the server must send parent_task_id
            // as an explicit null for top-level tasks.
            QVERIFY(t.toObject().value("parent_task_id").isNull());
            if (t.toObject().value("id").toInteger() == parent)
                nested =
                    t.toObject().value("subtasks").toArray().first().toObject().value("id").toInteger() ==
                    child;
        }
        QVERIFY(nested);
        // Exactly one subtask exists at this point, hence the one extra row. This holds because
        // the slot runs before others that leave subtasks behind, and while the tasks still fit on
        // one page. A new subtask made earlier would break the sum.
        QCOMPARE(data(server.call("GET", path("/tasks?include_subtasks=true"), {}, token))
                     .value("tasks")
                     .toArray()
                     .size(),
                 top.size() + 1);
        // Detaching makes it a task of its own.
        QCOMPARE(server
                     .call("PATCH", path(QStringLiteral("/tasks/%1").arg(child)),
                           {{"parent_task_id", QJsonValue()}}, token)
                     .status,
                 200);
        // The PATCH above sends a real JSON null, which is a different thing from leaving the key
        // out, and the key must come back as null too.
        QVERIFY(task(child).value("parent_task_id").isNull());
    }

    // The refusal carries an error code by which a client can tell this case from an ordinary form
    // error, ask the user and send the same request again with the confirmation. The subtask stays
    // in the portfolio afterwards and counts in later totals.
    void parentCompletesOnlyWhenConfirmed() {
        const qint64 parent = create({{"title", "Handover"}});
        create({{"title", "Snag list"}, {"parent_task_id", parent}});
        const QString status = QStringLiteral("/tasks/%1/status").arg(parent);
        const auto refused = server.call("PATCH", path(status), {{"status", "completed"}}, token);
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.body.value("errors").toObject().value("error_code").toString(), "open_subtasks");
        QCOMPARE(server
                     .call("PATCH", path(status), {{"status", "completed"}, {"confirm_open_subtasks", true}},
                           token)
                     .status,
                 200);
        QCOMPARE(task(parent).value("status").toString(), "completed");
    }

    // Two people tracking one task at once: both runs count, the task's hours are their sum.
    void twoPeopleTrackOneTask() {
        const qint64 id = create({{"title", "Wiring"}, {"estimated_hours", "3.5"}});
        QCOMPARE(track(id, 5400, token).status, 201);
        QCOMPARE(track(id, 1800, editorToken).status, 201);
        // 5400 seconds are 1.5 hours and 1800 seconds are 0.5, which makes 2.0 across the owner's
        // and the editor's runs.
        QCOMPARE(task(id).value("actual_hours").toDouble(), 2.0);
        QCOMPARE(task(id).value("estimated_hours").toDouble(), 3.5);
        // Hours typed by hand set the sum; the tracked runs stay on record.
        QCOMPARE(
            server.call("PATCH", path(QStringLiteral("/tasks/%1").arg(id)), {{"actual_hours", "2.75"}}, token)
                .status,
            200);
        QCOMPARE(task(id).value("actual_hours").toDouble(), 2.75);
        const QJsonArray entries =
            data(server.call("GET", path(QStringLiteral("/tasks/%1/time-entries").arg(id)), {}, token))
                .value("time_entries")
                .toArray();
        // Two tracked runs plus one entry that came with the typed figure. Had the typed hours
        // replaced the runs, fewer would be left.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(track(id, 900, viewerToken).status, 403); // a viewer tracks nothing
    }

    void aRunLeftOvernightAsksFirst() {
        const qint64 id = create({{"title", "Night shift"}});
        // 13 * 3600 is 46800 seconds, sent with confirm_long false, the default of track().
        const auto refused = track(id, 13 * 3600, token);
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.body.value("errors").toObject().value("error_code").toString(), "long_run");
        QCOMPARE(track(id, 13 * 3600, token, true).status, 201);
        // The total is 13 and not 26, which shows that the refused attempt left no hours behind.
        QCOMPARE(task(id).value("actual_hours").toDouble(), 13.0);
        // A run that ends before it starts, or in the future, is refused.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Written out by hand because track() places the start before the end. Here the end lies
        // 60 seconds before the start.
        QCOMPARE(server
                     .call("POST", path(QStringLiteral("/tasks/%1/time-entries").arg(id)),
                           {{"started_at", now.toString(Qt::ISODateWithMs)},
                            {"ended_at", now.addSecs(-60).toString(Qt::ISODateWithMs)}},
                           token)
                     .status,
                 422);
    }

    // Covers two kinds of assignee: portfolio users, who appear as collaborators and get
    // notifications, and employees, whose id appears in assigned_to.
    void assigneesAndNotifications() {
        const qint64 id = create({{"title", "Order geyser"}, {"assigned_to_user_ids", QJsonArray{editorId}}});
        QCOMPARE(task(id).value("collaborators").toArray().first().toObject().value("id").toInteger(),
                 editorId);
        // Someone outside the portfolio cannot be assigned.
        const auto outsider = server.call("PATCH", path(QStringLiteral("/tasks/%1/collaborators").arg(id)),
                                          {{"user_ids", QJsonArray{strangerId}}}, token);
        QCOMPARE(outsider.status, 422);
        // The refused list must not have replaced the old one, so the editor is still the one
        // collaborator.
        QCOMPARE(task(id).value("collaborators").toArray().size(), 1);
        const QJsonObject inbox =
            data(server.call("GET", path("/tasks/notifications?unread_only=true"), {}, editorToken));
        // At least one and not exactly one, since other assignments to the editor may have left
        // unread notifications as well. The newest assignment is expected at the head of the list.
        QVERIFY(inbox.value("unread_count").toInt() >= 1);
        QCOMPARE(inbox.value("notifications").toArray().first().toObject().value("type").toString(),
                 "task_assigned");
        QCOMPARE(
            server.call("POST", path("/tasks/notifications/mark-read"), {{"mark_all", true}}, editorToken)
                .status,
            200);
        // Asked without unread_only this time: the notifications may still be listed, but none may
        // count as unread.
        QCOMPARE(data(server.call("GET", path("/tasks/notifications"), {}, editorToken))
                     .value("unread_count")
                     .toInt(),
                 0);
        // The viewer reads its own (none); an assignment of the owner by itself notifies nobody.
        QCOMPARE(server.call("GET", path("/tasks/notifications"), {}, viewerToken).status, 200);

        // An employee assigned, then an empty list of employees clears them.
        const qint64 employee = data(server.call("POST", path("/employees"),
                                                 {{"first_name", "Thabo"},
                                                  {"last_name", "Nkosi"},
                                                  {"email", "thabo@mthembu.co.za"},
                                                  {"phone", "+27821234568"},
                                                  {"position", "Plumber"},
                                                  {"department", "Projects"},
                                                  {"hire_date", "2026-03-01"},
                                                  {"salary", 21000}},
                                                 token))
                                    .value("employee")
                                    .toObject()
                                    .value("id")
                                    .toInteger();
        // An id of 0 means the employee was refused, and the assignment below would then fail for
        // the wrong reason.
        QVERIFY(employee > 0);
        const QString at = path(QStringLiteral("/tasks/%1").arg(id));
        QCOMPARE(server.call("PATCH", at, {{"assigned_to_employee_ids", QJsonArray{employee}}}, token).status,
                 200);
        QCOMPARE(task(id).value("assigned_to").toInteger(), employee);
        // An empty array clears the assignment, whereas a PATCH that omits the key, as others in
        // this class do, is not a request to clear it.
        QCOMPARE(server.call("PATCH", at, {{"assigned_to_employee_ids", QJsonArray{}}}, token).status, 200);
        QVERIFY(task(id).value("assigned_to").isNull());
    }

    // The due dates of one's open tasks reach one's planner feed when chosen.
    void dueDatesInThePlannerFeed() {
        // The task is open, due in two days and assigned to the editor, whose feed is read below.
        create({{"title", "Deliver the quote"},
                {"due_date", QDate::currentDate().addDays(2).toString("yyyy-MM-dd")},
                {"assigned_to_user_ids", QJsonArray{editorId}}});
        // The choice is made with the editor's token, and before the feed is fetched, since due
        // dates are included only on request.
        QCOMPARE(server.call("PUT", "/calendar/settings", {{"feed_include_tasks", true}}, editorToken).status,
                 200);
        const QUrl url(
            data(server.call("POST", "/calendar/feed", {}, editorToken)).value("feed_url").toString());
        // The feed address is a full URL, while callRaw takes a path. The first three characters
        // of the URL's path are dropped, and the question mark is put back because query() returns
        // the text without it. No access token is passed, so the address alone has to open the
        // feed.
        const auto feed = server.callRaw("GET", url.path().mid(3) + "?" + url.query(), {}, {});
        QCOMPARE(feed.status, 200);
        // The feed is plain text and not JSON, so it is searched as raw bytes. On failure the
        // first 400 bytes are printed.
        QVERIFY2(feed.raw.contains("Due: Deliver the quote"), feed.raw.left(400));
        QVERIFY(!feed.raw.contains("Due: Private")); // another's task stays out
    }

    // Another portfolio's user finds nothing; a viewer reads the board but moves no card.
    void whoSeesWhat() {
        const qint64 id = create({{"title", "Private"}});
        const QString one = QStringLiteral("/tasks/%1").arg(id);
        // An outsider gets 404, as for a task that does not exist, while a member who lacks the
        // right gets 403 further down.
        QCOMPARE(server.call("GET", path(one), {}, strangerToken).status, 404);
        QCOMPARE(server.call("PATCH", path(one + "/status"), {{"status", "review"}}, strangerToken).status,
                 404);
        QCOMPARE(server.call("DELETE", path(one), {}, strangerToken).status, 404);
        // This also shows that the outsider's DELETE above removed nothing.
        QCOMPARE(server.call("GET", path(one), {}, viewerToken).status, 200);
        const auto moved = server.call("PATCH", path(one + "/status"), {{"status", "review"}}, viewerToken);
        QCOMPARE(moved.status, 403);
        // The refusal names the permission that was lacking, so this text is part of what the test
        // pins down.
        QVERIFY(moved.raw.contains("taskcontroller.update"));
        QCOMPARE(task(id).value("status").toString(), "todo");
        QCOMPARE(server.call("PATCH", path(one + "/status"), {{"status", "review"}}, editorToken).status,
                 200);
        QCOMPARE(task(id).value("status").toString(), "review");
    }

    // Qt Test calls this before formIsChecked and then runs that slot once per row. The column
    // names and types must match the QFETCH lines there. Apart from the first row, the forms have
    // a title, so the field named last is the one at fault.
    void formIsChecked_data() {
        QTest::addColumn<QJsonObject>("form");
        QTest::addColumn<QString>("field");
        QTest::newRow("no title") << QJsonObject{{"description", "x"}} << "title";
        // The accepted word is "review", as used in whoSeesWhat, so this near miss must be refused
        // and not mapped to it.
        QTest::newRow("unknown status") << QJsonObject{{"title", "A"}, {"status", "in_review"}} << "status";
        QTest::newRow("negative hours")
            << QJsonObject{{"title", "A"}, {"estimated_hours", -1}} << "estimated_hours";
        QTest::newRow("not a date") << QJsonObject{{"title", "A"}, {"due_date", "tomorrow"}} << "due_date";
        // The row relies on 999999 not being the id of a project in this portfolio. The employee
        // row below does the same.
        QTest::newRow("another portfolio's project")
            << QJsonObject{{"title", "A"}, {"project_id", 999999}} << "project_id";
        QTest::newRow("another portfolio's employee")
            << QJsonObject{{"title", "A"}, {"assigned_to_employee_ids", QJsonArray{999999}}}
            << "assigned_to_employee_ids";
        QTest::newRow("progress over 100")
            << QJsonObject{{"title", "A"}, {"completion_percentage", 140}} << "completion_percentage";
    }
    void formIsChecked() {
        QFETCH(QJsonObject, form);
        QFETCH(QString, field);
        // The error must be filed under the field at fault, not just answered with 422. The raw
        // answer is printed when it is not.
        const auto a = server.call("POST", path("/tasks"), form, token);
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw);
    }

    // Computed over every task of the portfolio (more than a page), narrowed by the period.
    void performanceReport() {
        // Three days back, which gives the 3 expected in days_overdue below.
        const QString yesterday = QDate::currentDate().addDays(-3).toString("yyyy-MM-dd");
        const qint64 late = create({{"title", "Late urgent"},
                                    {"priority", "urgent"},
                                    {"due_date", yesterday},
                                    {"assigned_to_user_ids", QJsonArray{editorId}}});
        // Created as already completed and assigned to the editor, so that it can feed both
        // recent_completed and top_performers.
        const qint64 done = create({{"title", "Done one"},
                                    {"priority", "urgent"},
                                    {"status", "completed"},
                                    {"assigned_to_user_ids", QJsonArray{editorId}}});
        QCOMPARE(track(done, 3600, token).status, 201);
        for (int i = 0; i < 110; ++i)
            create({{"title", QStringLiteral("Filler %1").arg(i)}});
        // This route takes the portfolio as a query parameter and not in the path, so path() does
        // not fit. Access must therefore be checked against that parameter, which the outsider's
        // request at the end tests.
        const auto a = server.call(
            "GET", QStringLiteral("/tasks/performance-report?portfolio_id=%1").arg(pid), {}, token);
        QCOMPARE(a.status, 200);
        const QJsonObject r = data(a), stats = r.value("overall_stats").toObject();
        // The total counts the matching tasks whatever the page size, so a limit of 1 keeps the
        // answer small. Subtasks are included because the report counts them too.
        const qint64 all = data(server.call("GET", path("/tasks?include_subtasks=true&limit=1"), {}, token))
                               .value("pagination")
                               .toObject()
                               .value("total")
                               .toInteger();
        QCOMPARE(stats.value("total_tasks").toInteger(), all);
        // The fillers, the late task and the done one alone make 112, so a report that added up a
        // single page would fall short.
        QVERIFY(all > 110);
        // Without this flag an overdue list lacking the late task would pass, as the checks inside
        // the loop would not run.
        bool lateListed = false;
        for (const QJsonValue& t : r.value("overdue_tasks").toArray())
            if (t.toObject().value("id").toInteger() == late) {
                lateListed = true;
                QCOMPARE(t.toObject().value("days_overdue").toInt(), 3);
                QCOMPARE(t.toObject().value("assignee_name").toString(), "Sipho Dlamini");
            }
        QVERIFY(lateListed);
        QCOMPARE(r.value("priority_breakdown").toArray().first().toObject().value("priority").toString(),
                 "urgent");
        // At least one, because earlier slots complete tasks in the same portfolio as well.
        QVERIFY(r.value("recent_completed").toArray().size() >= 1);
        QCOMPARE(r.value("top_performers").toArray().first().toObject().value("user_name").toString(),
                 "Sipho Dlamini");
        // A period before anything was made holds nothing; a date that is not one is refused.
        QCOMPARE(data(server.call(
                          "GET",
                          QStringLiteral("/tasks/performance-report?portfolio_id=%1&to=2020-01-01").arg(pid),
                          {}, token))
                     .value("overall_stats")
                     .toObject()
                     .value("total_tasks")
                     .toInt(),
                 0);
        // A malformed date must give an error. Ignoring it would return figures for the whole time
        // as if the period had been applied.
        QCOMPARE(server
                     .call("GET",
                           QStringLiteral("/tasks/performance-report?portfolio_id=%1&from=soon").arg(pid), {},
                           token)
                     .status,
                 422);
        QCOMPARE(server
                     .call("GET", QStringLiteral("/tasks/performance-report?portfolio_id=%1").arg(pid), {},
                           strangerToken)
                     .status,
                 404);
    }

    void pagesAndFilters() {
        // The index is divisible by 3 for 0, 3, up to 27, so 10 of the 30 tasks are urgent and 20
        // are low.
        for (int i = 0; i < 30; ++i)
            create({{"title", QStringLiteral("Bulk %1").arg(i)}, {"priority", i % 3 ? "low" : "urgent"}});
        // The search keeps out the tasks left by other slots, so 30 matches at 10 a page make 3
        // pages. Searching "bulk" for titles that begin with "Bulk" also requires that case is
        // ignored.
        const QJsonObject page =
            data(server.call("GET", path("/tasks?page=2&limit=10&search=bulk"), {}, token));
        QCOMPARE(page.value("tasks").toArray().size(), 10);
        QCOMPARE(page.value("pagination").toObject().value("total_pages").toInt(), 3);
        QCOMPARE(page.value("pagination").toObject().value("current_page").toInt(), 2);
        QCOMPARE(data(server.call("GET", path("/tasks?search=bulk&priority=urgent"), {}, token))
                     .value("pagination")
                     .toObject()
                     .value("total")
                     .toInt(),
                 10);
        // An unknown status in the filter is an error and not an empty list. The word the server
        // knows is "completed".
        QCOMPARE(server.call("GET", path("/tasks?status=done"), {}, token).status, 422);
    }
};

// Supplies main() and runs the slots. The class is declared in a .cpp file, so the moc output for
// Q_OBJECT has to be included below it or the build would lack its meta-object code.
QTEST_MAIN(TaskServiceTest)
#include "test_task_service.moc"
