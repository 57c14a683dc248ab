// The assistant panel in the real window against the real service (no language model, so the
// built-in answers): opened over the dashboard, a question answered, the history reopened, the
// panel dragged, kept inside the window and found where it was left after a restart.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "StandInModel.h"
#include "app/NotFoundScreen.h"
#include "assistant/AssistantPanel.h"
#include "frame/SignedInFrame.h"
#include "service/AssistantOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// Drives the panel as a user would, by finding widgets by object name and clicking them, and then
// compares its messages and position. All tests share one service and one registered owner with a
// single client, which fixes the counts in the answers. QtTest runs the functions in the order
// they are declared, and serviceGone has to stay last because it stops the shared service.
class AssistantPanelTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    // The registration reply, stored as the session of each window opened on the shared service.
    QJsonObject owner;

    // Gives null when the control is missing or hidden, or when the frame's floating panel is of
    // another type, so callers check the result before using it.
    static AssistantPanel* open(AppWindow& w) {
        auto* control = w.frame()->findChild<QPushButton*>("floatingPanelControl");
        if (!control || !control->isVisible()) return nullptr;
        control->click();
        return qobject_cast<AssistantPanel*>(w.frame()->floatingPanel());
    }
    // Waits until the panel is neither sending nor fetching, so callers can read the messages
    // straight away. A timeout marks the test as failed but returns only from this helper; the
    // caller goes on.
    static void ask(AssistantPanel* panel, const QString& question) {
        panel->findChild<QPlainTextEdit*>("assistantInput")->setPlainText(question);
        panel->findChild<QPushButton*>("assistantSend")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isSending() && !panel->isFetching(), 10000);
    }
    static void drag(QWidget* bar, QPoint by) {
        // Worked out once, before anything moves. The bar travels with the panel, so a point kept
        // in its own coordinates would drift during the drag.
        const QPoint from = bar->mapToGlobal(QPoint(40, 10));
        // The local position is worked out again for each event from the fixed global one. The
        // events go directly to the bar, so the real pointer plays no part.
        auto send = [bar](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            QMouseEvent e(type, bar->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(bar, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The way is split in two, as in a real drag: for (-300, -40) the first move reaches
        // (-150, -20) and the second the end.
        send(QEvent::MouseMove, from + by / 2, Qt::LeftButton);
        send(QEvent::MouseMove, from + by, Qt::LeftButton);
        // A release carries the buttons still held after it, which is none.
        send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    }
    // The window in both looks, kept with NORVY_SCREENSHOT_DIR set.
    static void shoot(AppWindow& w, const QString& name) {
        // Each state is saved twice, for example as "assistant-answer-light" and
        // "assistant-answer-dark". The theme ends on light, so the steps that follow run in the
        // same look.
        for (const QString theme : {"light", "dark"}) {
            w.context().appearance->setTheme(theme);
            steps::save(&w, "assistant-" + name + "-" + theme);
        }
        w.context().appearance->setTheme("light");
    }

private slots:
    void initTestCase() {
        // A process takes its environment when it starts, so this has to come before start().
        server.setEnv("NORVY_AI_URL", "");
        QVERIFY(server.start());
        owner = server.registerUser("assistant@mthembu.co.za", "Str0ng!pass", "Nomsa", "Mthembu");
        const qint64 pid = owner.value("portfolio").toObject().value("id").toInteger();
        // The one active client that the answer "You have 1 client" counts. A positive id shows it
        // was created.
        QVERIFY(steps::addClient(server, steps::tokenOf(owner), pid, "Sipho", "Dlamini",
                                 "Dlamini Electrical") > 0);
    }

    void askReopenMoveAndRestart() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        AppWindow& w = app.open("/dashboard");
        w.resize(1366, 768);
        w.show();
        QVERIFY(app.waitSettled());
        QVERIFY(!w.frame()->floatingPanel()); // closed when the frame opens
        AssistantPanel* panel = open(w);
        QVERIFY(panel && panel->isVisible());
        // The greeting counts as a message, so each question with its answer adds two: 1, then 3,
        // then 5.
        QCOMPARE(panel->messages().size(), 1);
        QVERIFY(panel->messages()[0].content.startsWith("Hi! I'm your AI business agent."));
        QTRY_VERIFY(panel->findChild<QLabel*>()->isVisible());

        ask(panel, "How many clients do I have?");
        QCOMPARE(panel->messages().size(), 3);
        QCOMPARE(panel->messages()[1].content, "How many clients do I have?");
        const QString answer = panel->messages()[2].content;
        QVERIFY2(answer.startsWith("You have 1 client: 1 active and 0 inactive."), qPrintable(answer));
        QVERIFY(answer.contains("No language model is configured on the server"));
        // Kept to show later that the history reopens this same conversation and does not begin a
        // new one.
        const qint64 conversation = panel->conversationId();
        QVERIFY(conversation > 0);
        // shown as it came, as plain text
        bool shown = false;
        for (QLabel* l : panel->findChildren<QLabel*>("assistantMessage"))
            shown = shown || (l->text() == answer && l->textFormat() == Qt::PlainText);
        QVERIFY(shown);

        ask(panel, "Show me overdue invoices"); // takes the snapshot first
        QCOMPARE(panel->messages().size(), 5);
        QCOMPARE(panel->messages()[4].content, "No invoice is overdue."); // the note came with the first
        // the screen it names opens under the panel, which stays
        QPushButton* link = nullptr;
        for (QPushButton* b : panel->findChildren<QPushButton*>("assistantLink"))
            if (b->text() == "Open invoices →") link = b;
        QVERIFY(link);
        link->click();
        QTRY_COMPARE(app.path(), QString("/billing")); // the invoice list
        // Screens visited earlier may stay in the window hidden, so only a visible not-found
        // screen counts as a wrong link.
        for (NotFoundScreen* missing : w.findChildren<NotFoundScreen*>())
            QVERIFY(!missing->isVisible());
        QVERIFY(panel->isVisible());
        shoot(w, "answer");

        // the history lists the conversation and reopens it
        panel->findChild<QPushButton*>("assistantTitleButton")->click(); // "Conversation History"
        QVERIFY(panel->isHistoryShown());
        QPushButton* entry = nullptr;
        // The entry appears once the history has been fetched. The macro repeats the assignment
        // until it finds one, and the extra parentheses mark the assignment as intended.
        QTRY_VERIFY((entry = panel->findChild<QPushButton*>("conversationEntry")));
        QCOMPARE(entry->text(), "How many clients do I have?\nJust now"); // no model, so none named
        shoot(w, "history");
        panel->showHistory(false);
        panel->closePanel();
        QTRY_COMPARE(panel->messages().size(), 1); // reset 200 ms after closing
        // Id 0 means no conversation is open, so the next question would not be added to the old
        // one.
        QCOMPARE(panel->conversationId(), 0);
        panel = open(w);
        QCOMPARE(panel->messages().size(), 1); // the greeting again, not the last exchange
        panel->showHistory(true);
        QTRY_VERIFY((entry = panel->findChild<QPushButton*>("conversationEntry")));
        entry->click();
        // Four and not five: the two questions and their answers come back, without the greeting,
        // which belongs only to a fresh panel.
        QTRY_COMPARE(panel->messages().size(), 4);
        QCOMPARE(panel->conversationId(), conversation);
        QVERIFY(!panel->isHistoryShown());
        // The expected sentence is 22 characters long, so anything after it in the reopened
        // message is left out of the comparison.
        QCOMPARE(panel->messages()[3].content.left(22), QString("No invoice is overdue."));

        // dragged beyond the right edge, it stops 8 from it; the place is kept
        QWidget* bar = panel->findChild<QWidget*>("assistantTitle");
        const QPoint before = panel->pos();
        // A move that stays inside the window has to be followed exactly, which shows that the
        // stop tested next comes from the edge.
        drag(bar, QPoint(-300, -40));
        QCOMPARE(panel->pos(), before + QPoint(-300, -40));
        drag(bar, QPoint(5000, 0));
        // In a frame 1366 wide, a panel 400 wide would stop at 1366 - 400 - 8 = 958.
        QCOMPARE(panel->x(), w.frame()->width() - panel->width() - 8);
        // Brought back from the edge, so the place looked for after the restart can be neither the
        // limit nor the default corner.
        drag(bar, QPoint(-400, 0));
        const QPoint kept = panel->pos();
        // a narrower window pulls it back inside
        w.resize(700, 768);
        // The frame takes its new width through the event loop, so the panel's place is read only
        // after that.
        QTRY_COMPARE(w.frame()->width(), 700);
        QVERIFY(panel->x() + panel->width() <= 700 - 8);
        QVERIFY(panel->x() >= 8);
        shoot(w, "narrow");
        // The remembered place was taken before the window was narrowed. Finding it again after
        // the restart shows that the pull inwards did not replace what was stored.
        w.resize(1366, 768);

        // The same harness opens the second window, so the stored session and panel place carry
        // over.
        app.close();
        AppWindow& again = app.open("/dashboard");
        again.resize(1366, 768);
        again.show();
        QVERIFY(app.waitSettled());
        panel = open(again);
        QVERIFY(panel);
        QCOMPARE(panel->pos(), kept);
        panel->resetPosition();
        // The default place leaves 24 to the right edge and 96 to the bottom of the frame.
        QCOMPARE(panel->pos(), QPoint(again.frame()->width() - panel->width() - 24,
                                      again.frame()->height() - panel->height() - 96));
    }

    // What the HR documents and contracts screens call to draft: an answer with a model, a refusal
    // they can show without one.
    void draftingOperations() {
        AppHarness bare(server.baseUrl());
        bare.storeSession(owner);
        AppWindow& w = bare.open("/dashboard");
        QVERIFY(bare.waitSettled());
        const qint64 pid = w.context().session->portfolioId();
        Reply refused;
        bool done = false;
        assistant_ops::aiGenerate(*w.context().service, pid, 0, "A leave policy", {}, &w,
                                  [&](const Reply& r) {
                                      refused = r;
                                      done = true;
                                  });
        // Waits on a separate flag because a refusal and a Reply that was never filled could look
        // alike.
        QTRY_VERIFY(done);
        // A Reply tests as false when the call was refused; the status and the text are then what
        // a screen has to show.
        QVERIFY(!refused);
        QCOMPARE(refused.status, 503);
        QCOMPARE(refused.error, "No language model is configured on the server.");
        bare.close();

        // Declared before the service that calls it, so it is destroyed after that service.
        StandInModel model;
        model.answerWith("# Leave policy\n\nTwenty-one consecutive days a year.", "stand-in-model", 17);
        // A second service is needed because the model's address is given at the start, and the
        // shared one is already running without it. Its accounts are separate too, so a new member
        // is registered.
        ServerFixture drafting;
        drafting.setEnv("NORVY_AI_URL", model.baseUrl());
        QVERIFY(drafting.start());
        const QJsonObject member = drafting.registerUser("hr@mthembu.co.za");
        AppHarness app(drafting.baseUrl());
        app.storeSession(member);
        AppWindow& hr = app.open("/dashboard");
        QVERIFY(app.waitSettled());
        const qint64 hrPid = hr.context().session->portfolioId();
        Reply whole, streamed;
        // Both calls are under way together and may finish in either order, so the test waits for
        // the count to reach 2.
        int answers = 0;
        assistant_ops::aiGenerate(*hr.context().service, hrPid, 0, "A leave policy",
                                  {{"document_type", "policy"}}, &hr, [&](const Reply& r) {
                                      whole = r;
                                      ++answers;
                                  });
        assistant_ops::aiStream(*hr.context().service, hrPid, "A leave policy", {}, &hr, [&](const Reply& r) {
            streamed = r;
            ++answers;
        });
        QTRY_COMPARE(answers, 2);
        QVERIFY(whole);
        QCOMPARE(whole.payload.value("content").toString(),
                 "# Leave policy\n\nTwenty-one consecutive days a year.");
        QCOMPARE(whole.payload.value("usage").toObject().value("total_tokens").toInt(), 17);
        QVERIFY(streamed);
        // The streamed reply arrives as raw data in the reply's file, not in its payload.
        // streamedText puts the text together from it, and the result has to equal the whole
        // answer.
        QCOMPARE(assistant_ops::streamedText(streamed.file),
                 "# Leave policy\n\nTwenty-one consecutive days a year.");
    }

    // With the service gone a question ends in the connection error, and the panel can be used again.
    void serviceGone() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        AppWindow& w = app.open("/dashboard");
        QVERIFY(app.waitSettled());
        AssistantPanel* panel = open(w);
        QVERIFY(panel);
        // Stopped only after the window has settled and the panel is open, since both need the
        // service to get that far.
        server.stop();
        ask(panel, "How many clients do I have?");
        QVERIFY2(panel->messages().last().content.startsWith("Error: "),
                 qPrintable(panel->messages().last().content));
        // An input left disabled after the error would keep the user from asking again.
        QVERIFY(panel->findChild<QPlainTextEdit*>("assistantInput")->isEnabled());
        shoot(w, "service-gone");
    }
};

QTEST_MAIN(AssistantPanelTest)
#include "test_assistant_panel.moc"
