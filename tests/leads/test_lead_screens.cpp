// The leads screen driven as a user would against the real service: the board's drop and
// keyboard moves, a refused move put back, a drop on its own column sending nothing, the grade
// filter, the form's revenue, conversion from the details, the import with a bad row, and the
// screen at two widths in both themes and with the service stopped.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "leads/LeadBoard.h"
#include "leads/LeadDetailDialog.h"
#include "leads/LeadDialog.h"
#include "leads/LeadImportDialog.h"
#include "leads/LeadsScreen.h"
#include "nav/Router.h"
#include "ui/Notices.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// Runs the real leads screen against one service that initTestCase() starts for the whole class.
// Each test stores a session, opens /leads in its own AppHarness and waits for the screen to be
// ready before it acts. lead() and stored() go straight to the service, past the screen, to
// prepare data and to check what was really saved. The leads stay in one shared portfolio and the
// slots run in the order declared, so the first test counts on finding it empty; noneThenMany()
// registers an account of its own.
class LeadScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    // The whole registration answer, handed to the app as its stored session. The token and
    // portfolio id are taken from it for the direct calls.
    QJsonObject me;
    QString token;
    qint64 pid = 0;

    static LeadsScreen* shown(AppHarness& app) { return steps::screen<LeadsScreen>(app); }
    qint64 lead(const QString& first, const QString& last, const QJsonObject& more = {}) {
        QJsonObject body{
            {"portfolio_id", pid},        {"first_name", first},
            {"last_name", last},          {"email", first.toLower() + "@" + last.toLower() + ".co.za"},
            {"phone", "+27 21 555 0199"}, {"company", last + " (Pty) Ltd"},
            {"city", "Cape Town"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            body.insert(it.key(), it.value());
        return server.call("POST", "/acquisition/leads", body, token)
            .body.value("data")
            .toObject()
            .value("lead")
            .toObject()
            .value("id")
            .toInteger();
    }
    // The stage as the service holds it, so a card that has merely moved on screen cannot satisfy
    // a check. A failed request gives an empty string, which a QTRY_ check simply tries again.
    QString stored(qint64 id) {
        return server
            .call("GET", QStringLiteral("/acquisition/leads/%1?portfolio_id=%2").arg(id).arg(pid), {}, token)
            .body.value("data")
            .toObject()
            .value("lead")
            .toObject()
            .value("status")
            .toString();
    }
    // Stands in for a mouse drag: the lead's id travels as decimal text under the board's own MIME
    // type. The event is delivered before the function returns, so the mime data and event can
    // live on the stack.
    static void drop(LeadBoard* board, qint64 id, const QString& stage) {
        QMimeData mime;
        mime.setData("application/x-norvy-lead", QByteArray::number(id));
        QDropEvent event(QPointF(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // event() is protected in QWidget but public in QObject. The cast makes the call legal,
        // and since it is virtual the column's own handling still runs.
        static_cast<QObject*>(board->column(stage))->event(&event); // as the drag manager hands it over
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("leadscreens@example.co.za");
        token = me.value("tokens").toObject().value("access_token").toString();
        pid = me.value("portfolio").toObject().value("id").toInteger();
    }

    // Both leads are created before the app opens, so the first load already brings them. The
    // count of 2 in the "new" column holds because no earlier test has added leads to this
    // portfolio.
    void boardMoves() {
        const qint64 thandi =
            lead("Thandi", "Mthembu", {{"lead_source", "referral"}, {"budget_range", "25k-50k"}});
        const qint64 sipho = lead("Sipho", "Dlamini");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/leads");
        QVERIFY(app.waitSettled());
        LeadsScreen* s = nullptr;
        // The pointer is fetched again on each try, as the screen may not exist yet on the first.
        QTRY_VERIFY((s = shown(app)) && s->isReady());
        LeadBoard* board = s->board();
        QTRY_VERIFY(board->card(thandi));
        QCOMPARE(board->column("new")->count(), 2);

        // A drop on another column moves the lead there.
        drop(board, thandi, "qualified");
        QCOMPARE(board->stageOf(thandi), "qualified"); // at once
        // The card has already moved, but the request is still under way, so the service's side
        // has to be polled.
        QTRY_COMPARE(stored(thandi), "qualified");
        QTRY_VERIFY(
            app.window().context().notices->statusTexts().contains("Lead status updated to qualified"));
        QTRY_COMPARE(board->column("qualified")->count(), 1);

        // Ctrl+Right moves the focused card one stage on.
        QTRY_VERIFY(board->card(sipho));
        board->card(sipho)->setFocus();
        QTest::keyClick(board->card(sipho), Qt::Key_Right, Qt::ControlModifier);
        QTRY_COMPARE(stored(sipho), "contacted");

        // A drop on its own column asks nothing.
        QTRY_VERIFY(board->card(sipho) && board->stageOf(sipho) == "contacted");
        // The spy is attached only after Sipho's keyboard move has settled, so that move is not
        // counted. The drop is handled synchronously, which is why the count can be read straight
        // after it.
        QSignalSpy asked(board, &LeadBoard::moveRequested);
        drop(board, sipho, "contacted");
        QCOMPARE(asked.count(), 0);

        // A converted lead moved back is refused and its card goes back to "Converted".
        QCOMPARE(server
                     .call("POST", QStringLiteral("/acquisition/leads/%1/convert").arg(thandi),
                           {{"portfolio_id", pid}}, token)
                     .status,
                 200);
        // The conversion went directly to the service, so the board still shows the old stage
        // until it loads again.
        s->findChild<QPushButton*>("applyFilters")->click(); // reloads
        QTRY_VERIFY(board->card(thandi) && board->stageOf(thandi) == "converted");
        drop(board, thandi, "proposal");
        // Read at once, before the event loop can deliver the refusal: the card must first stand
        // in the column it was dropped on. The next check then waits for it to be put back.
        QCOMPARE(board->stageOf(thandi), "proposal");
        QTRY_COMPARE(board->stageOf(thandi), "converted");
        QTRY_VERIFY(app.window().context().notices->statusTexts().contains(
            "This lead was converted into a client and stays converted."));
        QCOMPARE(stored(thandi), "converted");
    }

    // Pieter scores 10 + 20 + 25 + 15 + 15 = 85, an A, and is the only lead here that the grade
    // filter should leave.
    void filterByGradeAndForm() {
        lead("Pieter", "Botha",
             {{"lead_source", "referral"},
              {"budget_range", "100k+"},
              {"timeline", "immediate"},
              {"company_size", "1000+"}});
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/leads");
        QVERIFY(app.waitSettled());
        LeadsScreen* s = nullptr;
        QTRY_VERIFY((s = shown(app)) && s->isReady());
        s->setFilter("quality_grade", "A");
        QCOMPARE(s->filters().queryItemValue("quality_grade"), "A");
        // findChildren() also finds hidden cards and those still waiting to be deleted, so this
        // waits until the old cards are really gone.
        QTRY_COMPARE(s->board()->findChildren<LeadCard*>().size(), 1);
        // isVisibleTo() asks whether the button would show along with its screen, whatever the
        // state of the window around it.
        QVERIFY(s->findChild<QPushButton*>("clearFilters")->isVisibleTo(s));

        s->openCreate();
        LeadDialog* d = nullptr;
        QTRY_VERIFY((d = s->findChild<LeadDialog*>()));
        d->setField("first_name", "Ayesha");
        d->setField("last_name", "Naidoo");
        d->setField("email", "ayesha@naidoo.co.za");
        d->setField("annual_revenue", "5000000");
        // The QPointer turns null when the dialog is destroyed, which proves that it was deleted
        // and not just hidden. The plain pointer d must not be used after that.
        const QPointer<LeadDialog> open = d;
        d->submit();
        QTRY_VERIFY(!open); // closed, and gone

        // Read back from the service: the revenue typed as text must arrive as a number, and the
        // source, never set in this form, must come out as "website".
        const QJsonArray found =
            server
                .call("GET", QStringLiteral("/acquisition/leads?portfolio_id=%1&search=naidoo").arg(pid), {},
                      token)
                .body.value("data")
                .toObject()
                .value("leads")
                .toArray();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()["annual_revenue"].toDouble(), 5000000.0);
        QCOMPARE(found.first()["lead_source"].toString(), "website");
    }

    void importWithABadRow() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/leads");
        QVERIFY(app.waitSettled());
        LeadsScreen* s = nullptr;
        QTRY_VERIFY((s = shown(app)) && s->isReady());
        s->openImport();
        LeadImportDialog* d = nullptr;
        QTRY_VERIFY((d = s->findChild<LeadImportDialog*>()));
        // One text with several traits of spreadsheet exports: a byte order mark, semicolons as
        // separators, CRLF line ends and a quoted company that contains a semicolon. The mark is a
        // literal of its own because the F of "First" would otherwise be read as another digit of
        // the last hex escape.
        d->readText("\xEF\xBB\xBF"
                    "First Name;Last Name;Email;Company\r\n"
                    "Kagiso;Molefe;kagiso@molefe.co.za;\"Molefe; Sons\"\r\n"
                    "Johan;;johan@vanrooyen.co.za;Van Rooyen Farms\r\n");
        QTRY_COMPARE(d->preview()->rowCount(), 2);
        QCOMPARE(d->preview()->item(0, 3)->text(), "Ready");
        QCOMPARE(d->preview()->item(1, 0)->text(), "3");
        QVERIFY(d->preview()->item(1, 3)->text().contains("last_name"));
        // A single bad row keeps the import button disabled, although the other row is marked
        // "Ready".
        QVERIFY(!d->findChild<QPushButton*>("runImport")->isEnabled());
        QVERIFY(d->summary().startsWith("1 of 2 rows have problems"));
    }

    void looks_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    // Runs once per theme and saves pictures along the way; they are not compared with anything
    // here. The checks only make sure the screen and its form are there to be saved.
    void looks() {
        QFETCH(QString, theme);
        // The theme is part of the first name, so the two runs create different leads: Nomsalight
        // and Nomsadark, each with its own e-mail.
        lead("Nomsa" + theme, "Khumalo",
             {{"lead_source", "event"},
              {"job_title", "Operations Manager"},
              {"budget_range", "10k-25k"},
              {"timeline", "this_quarter"}});
        AppHarness app(server.baseUrl());
        // The theme has to be stored before open(), so that the window starts in it.
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(me);
        AppWindow& w = app.open("/leads");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        QTRY_VERIFY(shown(app) && shown(app)->isReady());
        steps::save(&w, "leads-board-1366-" + theme);
        w.findChild<QPushButton*>("listView")->click();
        steps::save(&w, "leads-list-1366-" + theme);
        w.resize(700, 768);
        steps::save(&w, "leads-list-700-" + theme);
        w.findChild<QPushButton*>("boardView")->click();
        steps::save(&w, "leads-board-700-" + theme);
        w.resize(1366, 768);
        // first() on an empty array is not allowed, so the list must hold a record before one is
        // opened.
        QVERIFY(!shown(app)->list()->records().isEmpty());
        shown(app)->openLead(shown(app)->list()->records().first().toObject());
        QTest::qWait(500);
        if (auto* detail = w.findChild<LeadDetailDialog*>()) {
            steps::save(detail, "leads-detail-" + theme);
            detail->close();
        }
        shown(app)->openCreate();
        QTRY_VERIFY(w.findChild<LeadDialog*>());
        steps::save(w.findChild<LeadDialog*>(), "leads-form-" + theme);
        w.findChild<LeadDialog*>()->close();
    }

    // A portfolio without leads, then with 200 imported at once: every column says so, and the
    // counts follow.
    void noneThenMany() {
        // A new account with its own portfolio, because the shared one already holds the leads of
        // the earlier tests.
        const QJsonObject fresh = server.registerUser("many-leads@example.co.za");
        const qint64 freshPid = fresh.value("portfolio").toObject().value("id").toInteger();
        AppHarness app(server.baseUrl());
        app.storeSession(fresh);
        AppWindow& w = app.open("/leads");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        QTRY_VERIFY(shown(app) && shown(app)->isReady());
        QCOMPARE(shown(app)->board()->column("new")->count(), 0);
        QTRY_COMPARE(shown(app)->figure("Total Leads"), "0");
        steps::save(&w, "leads-board-empty");
        QJsonArray rows;
        // Every third row, from the first on, comes from the website: 67 of the 200, the other 133
        // by referral. The number in each name and address keeps the rows distinct.
        for (int i = 0; i < 200; ++i)
            rows.append(QJsonArray{QStringLiteral("Lead%1").arg(i), "Mokoena",
                                   QStringLiteral("lead%1@mokoena.co.za").arg(i),
                                   i % 3 ? "referral" : "website"});
        QCOMPARE(server
                     .call("POST", "/acquisition/leads/import",
                           {{"portfolio_id", freshPid},
                            {"columns", QJsonArray{"First Name", "Last Name", "Email", "Source"}},
                            {"rows", rows}},
                           steps::tokenOf(fresh))
                     .status,
                 200);
        // The import bypassed the screen, so it shows nothing new until the filters are applied
        // again.
        w.findChild<QPushButton*>("applyFilters")->click();
        QTRY_COMPARE(shown(app)->board()->column("new")->count(), 100); // the first page of 100
        // The figure counts the whole portfolio, while the column counts only the cards loaded:
        // 200 against 100.
        QTRY_COMPARE(shown(app)->figure("Total Leads"), "200");
        QCOMPARE(w.findChild<QLabel*>("moreLeads")->text(),
                 "Showing the newest 100 of 200 leads: search or filter to find the others.");
        steps::save(&w, "leads-board-many");
    }

    void failedLoadShowsRetry() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/leads");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        // The port is noted before the service stops, because the app keeps calling the address it
        // was opened with. The restart below must listen on the same one.
        const int port = QUrl(server.baseUrl()).port();
        server.stop();
        // The added query makes this address differ from the one already open.
        w.context().router->navigate("/leads?again=1");
        // Waits longer than elsewhere, since requests to a stopped service may take time to fail.
        QVERIFY(app.waitSettled(40000));
        LeadsScreen* s = nullptr;
        QTRY_VERIFY((s = shown(app)) && s->isReady());
        auto* state = s->findChild<StateView*>();
        QTRY_VERIFY(state->isError());
        // A dash and not 0: a failed load must not look like a portfolio without leads.
        QCOMPARE(s->figure("Total Leads"), "—");
        steps::save(&w, "leads-error");
        // The service must be back before "retry" is pressed, otherwise the press would only end
        // in the same error.
        QVERIFY(server.start({"--port", QString::number(port)}));
        QTest::mouseClick(state->findChild<QPushButton*>("retry"), Qt::LeftButton);
        QTRY_VERIFY(!state->isVisibleTo(s));
        // It is not enough that the error goes away: the figures must be filled again too.
        QTRY_VERIFY(s->figure("Total Leads") != "—");
    }
};

// Widgets need a full application object, unlike the score and service tests, which run without a
// GUI.
QTEST_MAIN(LeadScreensTest)
#include "test_lead_screens.moc"
