// Projects over real HTTP: the record and its checks, isolation between portfolios and roles, the
// figures computed from tasks, time entries and invoices, invoicing unbilled time once, and the
// client report.
#include "ServerFixture.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

// Checks the project routes of a running service by sending HTTP requests and reading the JSON
// that comes back, with no screens involved. initTestCase sets up one portfolio with an owner, a
// viewer, a client and an employee, plus a second user outside it, and their tokens and ids are
// shared by the tests. The usual path is to create a project and tasks, add time with track(), and
// read the totals back through figures(). Projects stay in the portfolio between tests, so checks
// over the whole portfolio compare with the current list or look for their own id.
class ProjectServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    // Three callers with different rights: the portfolio's owner, a member invited as viewer, and
    // a user who registered separately and does not belong to the portfolio.
    QString token, viewerToken, strangerToken;
    // Ids read from the replies in initTestCase. They are 0 until then, and a reply without an id
    // leaves 0 as well, which the checks there catch for client and manager.
    qint64 pid = 0, client = 0, manager = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    // Takes the "data" object out of a reply. If it is missing the result is an empty object, so
    // chained reads end in 0 or an empty string and do not crash.
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    // Returns the new id, or 0 if the reply holds none. A status other than 201 is only logged
    // with the raw reply, so that a later failure can be traced back to the refused form.
    qint64 createProject(const QJsonObject& form) {
        const auto a = server.call("POST", path("/projects"), form, token);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("project").toObject().value("id").toInteger();
    }
    // Works like createProject(): the owner's token, a logged reply on refusal, and 0 when there
    // is no id.
    qint64 createTask(const QJsonObject& form) {
        const auto a = server.call("POST", path("/tasks"), form, token);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("task").toObject().value("id").toInteger();
    }
    // A tracked run that ended `endedMinutesAgo` ago and lasted `seconds`.
    int track(qint64 task, qint64 seconds, const QString& as, int endedMinutesAgo = 5) {
        // The start is worked back from the end: 5400 seconds with the default of 5 minutes began
        // 95 minutes ago. A second run on the same task needs an earlier end to stay clear of the
        // first; one of 3600 seconds that ended 120 minutes ago covers the hour before that.
        const QDateTime end = QDateTime::currentDateTimeUtc().addSecs(-60 * endedMinutesAgo);
        return server
            .call("POST", path(QStringLiteral("/tasks/%1/time-entries").arg(task)),
                  {{"started_at", end.addSecs(-seconds).toString(Qt::ISODateWithMs)},
                   {"ended_at", end.toString(Qt::ISODateWithMs)}},
                  as)
            .status;
    }
    // Asks the service again on each call, so a result taken before a change does not show it:
    // call it anew after adding time or touching an invoice.
    QJsonObject figures(qint64 project) {
        return data(server.call("GET", path(QStringLiteral("/projects/%1").arg(project)), {}, token))
            .value("project")
            .toObject()
            .value("figures")
            .toObject();
    }
    // Brings a new member in the way a person would come: the owner invites, the invitation's
    // token is found by e-mail address in the list, the invited person accepts without being
    // signed in, and a login gives the access token. The steps depend on each other in this order.
    // If one fails, the result is an empty string, which initTestCase checks for.
    QString join(const QString& email, const QString& role) {
        server.call("POST", path("/invite"), {{"email", email}, {"role", role}}, token);
        QString invitation;
        // Here "data" is itself an array, unlike the replies that data() unwraps, so it is read
        // from the body directly.
        for (const QJsonValue& v :
             server.call("GET", path("/invitations"), {}, token).body.value("data").toArray())
            if (v.toObject().value("email").toString() == email)
                invitation = v.toObject().value("token").toString();
        server.call("POST", "/portfolios/invitations/accept",
                    {{"token", invitation},
                     {"first_name", "Sipho"},
                     {"last_name", "Dlamini"},
                     {"password", "Str0ng!pass"}});
        return data(server.call("POST", "/auth/login", {{"email", email}, {"password", "Str0ng!pass"}}))
            .value("tokens")
            .toObject()
            .value("access_token")
            .toString();
    }
    // The same POST sent several times at once; the statuses.
    QList<int> together(const QString& route, int times) {
        // The replies belong to this manager, so it has to live until the last status has been
        // read.
        QNetworkAccessManager network;
        QList<QNetworkReply*> replies;
        // Every request is started before any of them is waited for. Waiting inside this loop
        // would send them one after the other, and nothing would overlap.
        for (int i = 0; i < times; ++i) {
            QNetworkRequest req(QUrl(server.baseUrl() + route));
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            replies << network.post(req, QByteArray("{}"));
        }
        QList<int> statuses;
        for (QNetworkReply* r : replies) {
            // While the loop below waits for one reply, another may finish too. Its finished
            // signal has then already been sent, and waiting for it again would hang, so a
            // finished reply is read at once.
            if (!r->isFinished()) {
                QEventLoop loop;
                connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
                loop.exec();
            }
            statuses << r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            r->deleteLater();
        }
        // Which request wins is a matter of chance. Sorting makes the outcome comparable, so one
        // success and one refusal are {201, 422} either way.
        std::sort(statuses.begin(), statuses.end());
        return statuses;
    }

private slots:
    void initTestCase() {
        // Without PostgreSQL there is nothing to test against. A skip in initTestCase skips all
        // the tests of the class and gives the reason.
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("projects@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        // Registers separately and is never invited, so this user is signed in properly but has no
        // place in the portfolio under test.
        strangerToken = server.registerUser("stranger@example.co.za")
                            .value("tokens")
                            .toObject()
                            .value("access_token")
                            .toString();
        // Needs token and pid from the lines above, since the invitation is sent by the owner for
        // that portfolio.
        viewerToken = join("viewer@mthembu.co.za", "viewer");
        QVERIFY(!viewerToken.isEmpty());
        client = data(server.call("POST", path("/clients"),
                                  {{"first_name", "Thandi"},
                                   {"last_name", "Mthembu"},
                                   {"email", "thandi@mthembu.co.za"},
                                   {"company", "Mthembu Plumbing (Pty) Ltd"},
                                   {"address", "12 Loop Street"},
                                   {"city", "Cape Town"},
                                   {"state", "Western Cape"},
                                   {"zip_code", "8001"}},
                                  token))
                     .value("client")
                     .toObject()
                     .value("id")
                     .toInteger();
        QVERIFY(client > 0);
        // The employee whose id the tests use as manager_id; the service later returns the first
        // and last name joined as the manager's name.
        manager = data(server.call("POST", path("/employees"),
                                   {{"first_name", "Lerato"},
                                    {"last_name", "Khumalo"},
                                    {"email", "lerato@mthembu.co.za"},
                                    {"phone", "+27821234567"},
                                    {"position", "Site manager"},
                                    {"department", "Projects"},
                                    {"hire_date", "2026-03-01"},
                                    {"salary", 32000}},
                                   token))
                      .value("employee")
                      .toObject()
                      .value("id")
                      .toInteger();
        QVERIFY(manager > 0);
    }

    // Apart from the first row, each form has a valid name and a single bad value, so the error
    // can be pinned to one field. "2027-02-30" has the right shape but is not a day in the
    // calendar, and 101 is the first whole number above the progress limit. The id 999999 stands
    // for a record that this portfolio does not have.
    void formIsChecked_data() {
        QTest::addColumn<QJsonObject>("form");
        QTest::addColumn<QString>("field");
        QTest::newRow("no name") << QJsonObject{{"description", "x"}} << "name";
        QTest::newRow("unknown status") << QJsonObject{{"name", "A"}, {"status", "done"}} << "status";
        QTest::newRow("unknown priority") << QJsonObject{{"name", "A"}, {"priority", "asap"}} << "priority";
        QTest::newRow("a date that is not one")
            << QJsonObject{{"name", "A"}, {"deadline", "2027-02-30"}} << "deadline";
        QTest::newRow("budget that is not an amount")
            << QJsonObject{{"name", "A"}, {"budget", "ten rand"}} << "budget";
        QTest::newRow("progress over 100")
            << QJsonObject{{"name", "A"}, {"progress_percentage", 101}} << "progress_percentage";
        QTest::newRow("another portfolio's client")
            << QJsonObject{{"name", "A"}, {"client_id", 999999}} << "client_id";
        QTest::newRow("a manager who is not an employee here")
            << QJsonObject{{"name", "A"}, {"manager_id", 999999}} << "manager_id";
    }
    void formIsChecked() {
        QFETCH(QJsonObject, form);
        QFETCH(QString, field);
        const auto a = server.call("POST", path("/projects"), form, token);
        // The status alone would not show which check refused the form, so the errors must also
        // have an entry under the field's own name. The raw reply is printed if it is not there.
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw);
    }

    void createdAsTyped() {
        // Typed the way a user might: a space between thousands, a comma for the decimals, and a
        // deadline with a time attached. Status and priority are left out so that their defaults
        // can be seen.
        const qint64 id = createProject({{"name", "Sea Point renovation"},
                                         {"client_id", client},
                                         {"budget", "12 500,50"},
                                         {"deadline", "2027-03-31T00:00:00"},
                                         {"manager_id", manager}});
        QVERIFY(id > 0);
        const QJsonObject p =
            data(server.call("GET", path(QStringLiteral("/projects/%1").arg(id)), {}, token))
                .value("project")
                .toObject();
        QCOMPARE(p.value("status").toString(), "active");
        QCOMPARE(p.value("priority").toString(), "medium");
        // "12 500,50" is read as 12500.5, and below the deadline loses its time part, leaving the
        // plain date.
        QCOMPARE(p.value("budget").toDouble(), 12500.50);
        QCOMPARE(p.value("deadline").toString(), "2027-03-31");
        // The client is shown by its company, although the record also has a first and a last
        // name.
        QCOMPARE(p.value("client_name").toString(), "Mthembu Plumbing (Pty) Ltd");
        QCOMPARE(p.value("manager_id").toInteger(), manager);
        QCOMPARE(p.value("project_manager_name").toString(), "Lerato Khumalo");
        QCOMPARE(p.value("total_tasks").toInteger(), 0);
        // A default QJsonValue is a JSON null. Sent explicitly it clears the client, whereas a
        // field left out of a PATCH is not mentioned at all.
        const auto cleared = server.call("PATCH", path(QStringLiteral("/projects/%1").arg(id)),
                                         {{"client_id", QJsonValue()}, {"status", "on_hold"}}, token);
        QCOMPARE(cleared.status, 200);
        // isNull() is true only if the key is there with a null value; a missing key would be
        // undefined and fail. The reply must therefore still carry client_id.
        QVERIFY(data(cleared).value("project").toObject().value("client_id").isNull());
        QCOMPARE(data(cleared).value("project").toObject().value("status").toString(), "on_hold");
    }

    // Another portfolio's user finds nothing; a viewer reads but does not write.
    void whoSeesWhat() {
        const qint64 id = createProject({{"name", "Private work"}});
        const QString one = QStringLiteral("/projects/%1").arg(id);
        // The stranger gets 404 and not 403, so the answer does not reveal that a project with
        // this id exists.
        QCOMPARE(server.call("GET", path(one), {}, strangerToken).status, 404);
        QCOMPARE(server.call("PATCH", path(one), {{"name", "Mine"}}, strangerToken).status, 404);
        // The report route takes the portfolio from the query and not from the path, so path() is
        // not used here. The same rule has to hold on this second way in.
        QCOMPARE(server
                     .call("GET", one + QStringLiteral("/client-report?portfolio_id=%1").arg(pid), {},
                           strangerToken)
                     .status,
                 404);
        // The viewer belongs to the portfolio and can read the project, so a refused write may say
        // 403 openly; there is nothing left to hide.
        QCOMPARE(server.call("GET", path(one), {}, viewerToken).status, 200);
        const auto refused = server.call("POST", path("/projects"), {{"name", "By a viewer"}}, viewerToken);
        QCOMPARE(refused.status, 403);
        // The refusal names the permission that was missing, so this text is part of what callers
        // can rely on.
        QVERIFY(refused.raw.contains("projectcontroller.store"));
        QCOMPARE(server.call("PATCH", path(one), {{"name", "Renamed"}}, viewerToken).status, 403);
        // A project of this portfolio named under another portfolio is not found either.
        const qint64 strangerPortfolio = data(server.call("GET", "/portfolios", {}, strangerToken))
                                             .value("portfolios")
                                             .toArray()
                                             .first()
                                             .toObject()
                                             .value("id")
                                             .toInteger();
        // In this request the portfolio is the stranger's own, so the membership check has no
        // reason to refuse; the 404 must come from the project not belonging to that portfolio. If
        // the list gives no id, the value is 0 and the check is left out.
        if (strangerPortfolio > 0)
            QCOMPARE(server
                         .call("GET",
                               QStringLiteral("/portfolios/%1/projects/%2").arg(strangerPortfolio).arg(id),
                               {}, strangerToken)
                         .status,
                     404);
    }

    // Hours from the tasks and their time entries (two people on one task, a hand-typed figure),
    // cost at the project's rate, invoiced and paid amounts from the project's invoices.
    void figuresComeFromTheRecords() {
        const qint64 id = createProject({{"name", "Khayelitsha clinic fit-out"},
                                         {"client_id", client},
                                         {"budget", "10000"},
                                         {"hourly_rate", "450"}});
        // The estimates come once as a number and once as text, 4 and "2.5", and must add up to
        // 6.5.
        const qint64 wiring = createTask({{"title", "Wiring"}, {"project_id", id}, {"estimated_hours", 4}});
        const qint64 tiling =
            createTask({{"title", "Tiling"}, {"project_id", id}, {"estimated_hours", "2.5"}});
        QCOMPARE(track(wiring, 5400, token), 201);
        QCOMPARE(track(wiring, 3600, viewerToken), 403); // a viewer cannot add time
        // Ended two hours ago, so it does not overlap the 90-minute run above, which began 95
        // minutes ago. Together the two runs make 2.5 h on this task.
        QCOMPARE(track(wiring, 3600, token, 120), 201);
        // This task has no timed run yet, only hours typed in by hand; they have to count like
        // measured time.
        QCOMPARE(
            server.call("PATCH", path(QStringLiteral("/tasks/%1").arg(tiling)), {{"actual_hours", 2}}, token)
                .status,
            200);
        // A task of another project does not count.
        const qint64 other = createProject({{"name", "Elsewhere"}});
        QCOMPARE(track(createTask({{"title", "Other"}, {"project_id", other}}), 7200, token), 201);

        // Timed 1.5 h and 1 h plus 2 h typed give 4.5 h; the viewer's refused hour and the other
        // project's two hours must not show up. At R 450 that is R 2025, or 20.25 % of the 10000
        // budget, reported as 20.
        QJsonObject f = figures(id);
        QCOMPARE(f.value("estimated_hours").toDouble(), 6.5);
        QCOMPARE(f.value("actual_hours").toDouble(), 4.5);
        QCOMPARE(f.value("cost").toDouble(), 2025.0); // 4.5 h at R 450
        QCOMPARE(f.value("budget_used_percentage").toInteger(), 20);
        QCOMPARE(f.value("unbilled_hours").toDouble(), 4.5);
        QCOMPARE(f.value("invoiced").toDouble(), 0.0);

        const auto invoiced =
            server.call("POST", path(QStringLiteral("/projects/%1/invoice-unbilled").arg(id)), {}, token);
        QCOMPARE(invoiced.status, 201);
        const QJsonObject invoice = data(invoiced).value("invoice").toObject();
        // One line for each task, not for each run: wiring has two runs and tiling a typed figure,
        // which makes two lines.
        QCOMPARE(invoice.value("items").toArray().size(), 2);
        QCOMPARE(invoice.value("status").toString(), "draft");
        f = figures(id);
        // The hours stop being unbilled as soon as they are on the draft, before it is sent.
        // Otherwise a second draft could take the same time again.
        QCOMPARE(f.value("unbilled_hours").toDouble(), 0.0);
        QCOMPARE(f.value("invoiced").toDouble(), 0.0); // a draft bills nothing yet
        QCOMPARE(f.value("invoice_count").toInteger(), 1);
        const qint64 invoiceId = data(invoiced).value("invoice_id").toInteger();
        // Sending the invoice is what turns its total into an invoiced amount: the figure goes
        // from 0 on the draft to 2025, the 4.5 h at R 450.
        QCOMPARE(server
                     .call("PATCH", path(QStringLiteral("/invoices/%1").arg(invoiceId)), {{"status", "sent"}},
                           token)
                     .status,
                 200);
        QCOMPARE(figures(id).value("invoiced").toDouble(), 2025.0);
        // A part payment: 1000 of the 2025 must show as paid.
        const auto paid =
            server.call("POST", path(QStringLiteral("/invoices/%1/record-payment").arg(invoiceId)),
                        {{"amount", "1000"},
                         {"payment_method", "eft"},
                         {"payment_date", QDate::currentDate().toString("yyyy-MM-dd")}},
                        token);
        QVERIFY2(paid.status < 300, paid.raw);
        QCOMPARE(figures(id).value("paid").toDouble(), 1000.0);
        // Time already billed is not billed again; new time is.
        QCOMPARE(server.call("POST", path(QStringLiteral("/projects/%1/invoice-unbilled").arg(id)), {}, token)
                     .status,
                 422);
        // 1800 s are 0.5 h. They go on the task whose 2 typed hours are already billed, so the
        // result shows that billed and new time on one task are kept apart: 0.5 and not 2.5.
        QCOMPARE(track(tiling, 1800, token), 201);
        QCOMPARE(figures(id).value("unbilled_hours").toDouble(), 0.5);
    }

    // Over every task, not a page of them.
    void figuresCoverEveryTask() {
        const qint64 id = createProject({{"name", "Many small jobs"}, {"hourly_rate", "100"}});
        // Each task has an estimate of 0.5 h and one run of 360 s, which is 0.1 h. Over 120 tasks
        // that makes 60 h estimated, 12 h worked and a cost of 1200 at 100 an hour. A sum over
        // only the first 50 would give 25, 5 and 500.
        for (int i = 0; i < 120; ++i)
            QCOMPARE(track(createTask({{"title", QString("Job %1").arg(i)},
                                       {"project_id", id},
                                       {"estimated_hours", "0.5"}}),
                           360, token),
                     201);
        const QJsonObject f = figures(id);
        QCOMPARE(f.value("estimated_hours").toDouble(), 60.0);
        QCOMPARE(f.value("actual_hours").toDouble(), 12.0);
        QCOMPARE(f.value("cost").toDouble(), 1200.0);
        // The number of tasks is a field of the project itself and not of its figures, so it is
        // read separately to check that it covers all 120 too.
        QCOMPARE(data(server.call("GET", path(QStringLiteral("/projects/%1").arg(id)), {}, token))
                     .value("project")
                     .toObject()
                     .value("total_tasks")
                     .toInteger(),
                 120);
    }

    // Two presses at once make one invoice; the other is told there is nothing left to bill.
    void unbilledTimeIsInvoicedOnce() {
        const qint64 id = createProject({{"name", "Race"}, {"client_id", client}, {"hourly_rate", "300"}});
        // There is exactly one hour to bill, so whichever request comes second must find nothing
        // left.
        QCOMPARE(track(createTask({{"title", "Design"}, {"project_id", id}}), 3600, token), 201);
        QCOMPARE(together(path(QStringLiteral("/projects/%1/invoice-unbilled").arg(id)), 2),
                 (QList<int>{201, 422}));
        // The statuses alone could hide a second invoice made on the way to a refusal, so the
        // stored count is checked as well.
        const QJsonObject f = figures(id);
        QCOMPARE(f.value("invoice_count").toInteger(), 1);
        QCOMPARE(f.value("unbilled_hours").toDouble(), 0.0);
    }

    void invoicingNeedsAClientAndARate() {
        // This project has a rate and, below, time to bill, so the client is the only thing
        // missing and the refusal can be tied to it by its message.
        const qint64 noClient = createProject({{"name", "No client"}, {"hourly_rate", "300"}});
        QCOMPARE(track(createTask({{"title", "T"}, {"project_id", noClient}}), 600, token), 201);
        const auto a = server.call(
            "POST", path(QStringLiteral("/projects/%1/invoice-unbilled").arg(noClient)), {}, token);
        QCOMPARE(a.status, 422);
        QCOMPARE(a.body.value("message").toString(), "This project has no client assigned");
        const qint64 noRate = createProject({{"name", "No rate"}, {"client_id", client}});
        QCOMPARE(
            server.call("POST", path(QStringLiteral("/projects/%1/invoice-unbilled").arg(noRate)), {}, token)
                .status,
            422);
    }

    // A project that tasks or invoices rely on is not deleted: it is archived instead.
    void deletingKeepsWhatReliesOnIt() {
        const qint64 busy = createProject({{"name", "Busy"}});
        // A single task is enough to make the project one that cannot be deleted.
        createTask({{"title", "Keeps it"}, {"project_id", busy}});
        const QString one = QStringLiteral("/projects/%1").arg(busy);
        const auto refused = server.call("DELETE", path(one), {}, token);
        QCOMPARE(refused.status, 422);
        QVERIFY(refused.body.value("message").toString().contains("Archive it instead"));
        QCOMPARE(server.call("PATCH", path(one), {{"archived", true}}, token).status, 200);
        // Tells whether the busy project appears in the list for a given query. It asks the
        // service on each call, so it can be used before and after a change.
        const auto listed = [&](const QString& query) {
            for (const QJsonValue& p :
                 data(server.call("GET", path("/projects" + query), {}, token)).value("projects").toArray())
                if (p.toObject().value("id").toInteger() == busy) return true;
            return false;
        };
        // An archived project leaves the ordinary list but still exists, and include_archived=true
        // brings it back.
        QVERIFY(!listed(""));
        QVERIFY(listed("?include_archived=true"));
        // The opposite case: with no tasks and no invoices the project really is deleted, and
        // reading it afterwards gives 404.
        const qint64 empty = createProject({{"name", "Empty"}});
        QCOMPARE(server.call("DELETE", path(QStringLiteral("/projects/%1").arg(empty)), {}, token).status,
                 200);
        QCOMPARE(server.call("GET", path(QStringLiteral("/projects/%1").arg(empty)), {}, token).status, 404);
    }

    void performanceReport() {
        // Bad on two counts at once: the deadline was yesterday, and one hour at 200 against a
        // budget of 100 uses 200 % of it. The percentage is not capped at 100, and the health must
        // come out as "critical".
        const qint64 late =
            createProject({{"name", "Late and over budget"},
                           {"budget", "100"},
                           {"hourly_rate", "200"},
                           {"deadline", QDate::currentDate().addDays(-1).toString("yyyy-MM-dd")},
                           {"manager_id", manager}});
        QCOMPARE(track(createTask({{"title", "Overrun"}, {"project_id", late}}), 3600, token), 201);
        const auto a = server.call(
            "GET", QStringLiteral("/projects/performance-report?portfolio_id=%1").arg(pid), {}, token);
        QCOMPARE(a.status, 200);
        const QJsonObject r = data(a);
        // The portfolio holds projects from earlier tests, so the expected total is taken from the
        // list and not written as a number. The plain list leaves out archived projects, so the
        // report must leave them out as well.
        const qint64 listed =
            data(server.call("GET", path("/projects"), {}, token)).value("projects").toArray().size();
        QCOMPARE(r.value("overall_stats").toObject().value("total_projects").toInteger(), listed);
        // The checks inside the loop run only if the project turns up, so without this flag an
        // empty report would pass.
        bool found = false;
        for (const QJsonValue& p : r.value("projects").toArray())
            if (p.toObject().value("id").toInteger() == late) {
                found = true;
                QCOMPARE(p.toObject().value("budget_used_percentage").toInt(), 200);
                QCOMPARE(p.toObject().value("health_status").toString(), "critical");
            }
        QVERIFY(found);
        bool risky = false;
        // The same project must also be in the separate list of those at risk, and with the
        // manager's name, not just an id.
        for (const QJsonValue& p : r.value("at_risk_projects").toArray())
            if (p.toObject().value("id").toInteger() == late) {
                risky = true;
                QCOMPARE(p.toObject().value("manager_name").toString(), "Lerato Khumalo");
            }
        QVERIFY(risky);
        // Only a lower limit, because other projects in the portfolio may be overdue as well.
        QVERIFY(r.value("overall_stats").toObject().value("overdue_projects").toInt() >= 1);
        QCOMPARE(server
                     .call("GET", QStringLiteral("/projects/performance-report?portfolio_id=%1").arg(pid), {},
                           strangerToken)
                     .status,
                 404);
    }

    void clientReport() {
        // This is the day two days ago. With a start 32 days ago it makes the planned duration 32
        // - 2 = 30 days, the number checked below.
        const QString yesterday = QDate::currentDate().addDays(-2).toString("yyyy-MM-dd");
        const qint64 id =
            createProject({{"name", "Report me"},
                           {"client_id", client},
                           {"manager_id", manager},
                           {"deadline", yesterday},
                           {"start_date", QDate::currentDate().addDays(-32).toString("yyyy-MM-dd")}});
        // One task for each count: one completed, one past its due date and one in progress
        // without a due date, so that none of them falls under two headings. One of three
        // completed is 33.3 %, reported as 33.
        createTask({{"title", "Done"}, {"project_id", id}, {"status", "completed"}});
        createTask({{"title", "Late"}, {"project_id", id}, {"due_date", yesterday}});
        createTask({{"title", "Going"}, {"project_id", id}, {"status", "in_progress"}});
        const auto a = server.call(
            "GET", QStringLiteral("/projects/%1/client-report?portfolio_id=%2").arg(id).arg(pid), {}, token);
        QCOMPARE(a.status, 200);
        const QJsonObject r = data(a);
        const QJsonObject stats = r.value("task_statistics").toObject();
        QCOMPARE(stats.value("total_tasks").toInteger(), 3);
        QCOMPARE(stats.value("completed_tasks").toInteger(), 1);
        QCOMPARE(stats.value("in_progress_tasks").toInteger(), 1);
        QCOMPARE(stats.value("overdue_tasks").toInteger(), 1);
        QCOMPARE(stats.value("completion_rate").toInteger(), 33);
        QCOMPARE(r.value("client").toObject().value("company").toString(), "Mthembu Plumbing (Pty) Ltd");
        QCOMPARE(r.value("manager").toObject().value("email").toString(), "lerato@mthembu.co.za");
        QCOMPARE(r.value("schedule_performance").toObject().value("planned_duration_days").toInteger(), 30);
        QVERIFY(r.value("schedule_performance")
                    .toObject()
                    .value("deadline_status")
                    .toString()
                    .startsWith("Overdue by"));
        // At least two risks are expected, and the health may be either of the two worse levels:
        // the test leaves the exact weighting open and only rules out a good result for a late
        // project.
        QVERIFY(r.value("summary").toObject().value("risk_factors").toArray().size() >= 2);
        QVERIFY(QStringList({"warning", "critical"})
                    .contains(r.value("project_health").toObject().value("status").toString()));
        QVERIFY(r.value("financial_metrics").isObject());

        // E-mailed without the PDF (no printing service here), to the outbox.
        const auto sent =
            server.call("POST", QStringLiteral("/projects/%1/send-report?portfolio_id=%2").arg(id).arg(pid),
                        {{"email", "thandi@mthembu.co.za"}, {"include_pdf", false}}, token);
        QCOMPARE(sent.status, 200);
        // The outbox can hold other messages, such as those for invitations, so the report is
        // found by its subject. The |= keeps a match once it has been seen.
        bool found = false;
        for (const QJsonValue& m : server.outbox())
            found |= m.toObject().value("subject").toString() == "Project report: Report me";
        QVERIFY(found);
        // include_pdf is left out here, but the address is what must be refused: 422, as for a bad
        // project form.
        QCOMPARE(server
                     .call("POST",
                           QStringLiteral("/projects/%1/send-report?portfolio_id=%2").arg(id).arg(pid),
                           {{"email", "not an address"}}, token)
                     .status,
                 422);
    }
};

// Supplies main(), which runs the private slots in the order they are declared. The .moc include
// below it is needed because the Q_OBJECT class is in this .cpp file and not in a header.
QTEST_MAIN(ProjectServiceTest)
#include "test_project_service.moc"
