// The canvas screens driven as a user would against the real service: the rules of items and
// moves, the list's filter and its empty, failed and filled states, creating through the dialog
// (a name of spaces refused), the board's add, remove and drag, a change someone else saved
// first shown instead of overwritten, the one-page PDF read back, and both themes and widths.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "canvas/CanvasBoardScreen.h"
#include "canvas/CanvasDialog.h"
#include "canvas/CanvasItemDialog.h"
#include "canvas/CanvasListScreen.h"
#include "canvas/CanvasRules.h"
#include "ui/Appearance.h"
#include "ui/BoardLane.h"
#include "ui/DialogFrame.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"
#include "ui/TabbedForm.h"

#include <QComboBox>
#include <QDropEvent>
#include <QJsonArray>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class CanvasScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me;
    QString token;
    qint64 pid = 0;

    qint64 canvas(const QString& name, const QJsonObject& more = {}) {
        QJsonObject body{{"portfolio_id", pid}, {"name", name}};
        for (auto it = more.begin(); it != more.end(); ++it)
            body.insert(it.key(), it.value());
        return server.call("POST", "/canvas", body, token).body.value("data")["id"].toInteger();
    }
    QJsonObject stored(qint64 id) {
        return server.call("GET", QStringLiteral("/canvas/%1?portfolio_id=%2").arg(id).arg(pid), {}, token)
            .body.value("data")
            .toObject();
    }
    static QJsonArray named(std::initializer_list<const char*> names) {
        QJsonArray out;
        for (const char* n : names)
            out.append(QJsonObject{{"name", n}});
        return out;
    }
    static void drop(BoardLane* lane, const QString& id) {
        QMimeData mime;
        mime.setData(BoardLane::kMimeType, id.toUtf8());
        // What a drag ending over the lane delivers.
        QDragEnterEvent enter(QPoint(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(lane->viewport(), &enter);
        QDropEvent event(QPointF(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(lane->viewport(), &event);
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("canvasscreens@example.co.za");
        token = steps::tokenOf(me);
        pid = me.value("portfolio")["id"].toInteger();
    }

    void itemRules_data() {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("name");
        QTest::newRow("name first") << QJsonObject{{"name", "SMEs"}, {"title", "x"}} << "SMEs";
        QTest::newRow("only a category") << QJsonObject{{"category", "Online"}} << "Online";
        QTest::newRow("nothing naming it") << QJsonObject{{"description", "d"}} << "Item";
        QTest::newRow("blank name, a type") << QJsonObject{{"name", "  "}, {"type", "Fee"}} << "Fee";
    }
    void itemRules() {
        QFETCH(QJsonObject, item);
        QFETCH(QString, name);
        QCOMPARE(canvas_rules::itemName(item), name);
    }

    void moveRules() {
        QJsonObject blocks =
            canvas_rules::blocksOf(canvas_rules::withDefaults({{"channels", named({"A", "B", "C"})}}));
        const QJsonObject own = canvas_rules::moved(blocks, "channels", 0, "channels");
        QCOMPARE(own["channels"].toArray(), named({"B", "C", "A"}));
        const QJsonObject across = canvas_rules::moved(blocks, "channels", 1, "key_partners");
        QCOMPARE(across["channels"].toArray(), named({"A", "C"}));
        QCOMPARE(across["key_partners"].toArray(), named({"B"}));
        QCOMPARE(canvas_rules::moved(blocks, "channels", 7, "key_partners"), blocks); // no such item
        QCOMPARE(canvas_rules::itemDetails({{"name", "Plan"}, {"amount", 1234}, {"frequency", "month"}}),
                 QStringList{"$1,234 / month"});
        QCOMPARE(canvas_rules::statusBadge(""), QString("Draft"));
        QCOMPARE(canvas_rules::withDefaults({})["version"].toString(), QString("1.0"));
    }

    void listStatesAndCreate() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/business-model-canvas");
        QVERIFY(app.waitSettled());
        auto* list = steps::screen<CanvasListScreen>(app);
        QVERIFY(list);
        QVERIFY(steps::waitFor([&] { return !list->state()->isError() && list->canvases().isEmpty(); }));
        QCOMPARE(list->state()->title(), QString("No canvases found"));

        CanvasDialog* dialog = list->openCreate();
        dialog->form()->setField("name", "   ");
        dialog->submit();
        QCOMPARE(dialog->error(), QString("Please fill in required fields"));
        dialog->form()->setField("name", "Karoo Lamb Co-op");
        dialog->form()->setField("version", "0.9");
        dialog->submit();
        QVERIFY(steps::waitFor([&] { return list->canvases().size() == 1; }));
        QCOMPARE(list->canvases().first()["name"].toString(), QString("Karoo Lamb Co-op"));
        QCOMPARE(list->canvases().first()["version"].toString(), QString("0.9"));

        canvas("Archived braai plan", {{"status", "archived"}});
        steps::choose(list, "canvasStatus", "📦 Archived");
        QVERIFY(steps::waitFor([&] {
            return list->canvases().size() == 1 && list->canvases().first()["status"] == QString("archived");
        }));
        steps::choose(list, "canvasStatus", "All Status");
        QVERIFY(steps::waitFor([&] { return list->canvases().size() == 2; }));
        steps::save(app.window().host()->currentScreen(), "canvas-list");

        // The service stopped: the error with Retry, never an empty list.
        server.stop();
        list->reload();
        QVERIFY(steps::waitFor([&] { return list->state()->isError(); }));
        steps::save(app.window().host()->currentScreen(), "canvas-list-stopped");
        QVERIFY(server.start());
    }

    void boardChangesAndConflicts() {
        me = server.registerUser("canvasboard@example.co.za");
        token = steps::tokenOf(me);
        pid = me.value("portfolio")["id"].toInteger();
        const qint64 id =
            canvas("Spaza Supply", {{"customer_segments", named({"Spaza owners", "Taverns", "Schools"})}});
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open(QStringLiteral("/business-model-canvas/view/%1").arg(id));
        QVERIFY(app.waitSettled());
        auto* board = steps::screen<CanvasBoardScreen>(app);
        QVERIFY(board);
        QVERIFY(steps::waitFor([&] { return board->itemNames("customer_segments").size() == 3; }));

        // Adding through the dialog; an empty name does nothing.
        board->openAdd("value_propositions");
        auto* add = board->findChild<CanvasItemDialog*>();
        QVERIFY(add);
        add->submit();
        QVERIFY(add->isVisible());
        add->nameField()->setText("Delivery by 7 am");
        add->submit();
        QVERIFY(steps::waitFor([&] { return stored(id)["value_propositions"].toArray().size() == 1; }));

        // The first of three dropped on its own block goes last; then across blocks.
        QVERIFY(steps::waitFor([&] { return !board->isSaving(); }));
        drop(board->lane("customer_segments"), "customer_segments:0");
        QVERIFY(steps::waitFor([&] {
            return board->itemNames("customer_segments") == QStringList{"Taverns", "Schools", "Spaza owners"};
        }));
        QVERIFY(steps::waitFor([&] {
            return stored(id)["customer_segments"].toArray().last()["name"] == QString("Spaza owners");
        }));
        QVERIFY(steps::waitFor([&] { return !board->isSaving(); }));
        drop(board->lane("channels"), "customer_segments:1");
        QVERIFY(steps::waitFor([&] { return stored(id)["channels"].toArray().size() == 1; }));
        QVERIFY(steps::waitFor(
            [&] { return !board->isSaving() && board->itemNames("channels") == QStringList{"Schools"}; }));
        board->removeItem("channels", 0);
        QVERIFY(steps::waitFor([&] { return stored(id)["channels"].toArray().isEmpty(); }));
        QVERIFY(steps::waitFor([&] {
            return !board->isSaving() &&
                   board->canvas()["revision"].toInteger() == stored(id)["revision"].toInteger();
        }));

        // Someone else saves first: this board's next change is refused and their change shows.
        QJsonObject theirs{
            {"portfolio_id", pid}, {"revision", stored(id)["revision"]}, {"key_partners", named({"Makro"})}};
        QCOMPARE(server.call("PUT", QStringLiteral("/canvas/%1").arg(id), theirs, token).status, 200);
        board->addItem("channels", "WhatsApp", {});
        QVERIFY(steps::waitFor([&] { return board->itemNames("key_partners") == QStringList{"Makro"}; }));
        QVERIFY(board->itemNames("channels").isEmpty());
        QVERIFY(stored(id)["channels"].toArray().isEmpty());
        QVERIFY(board->banners()->error().contains("Someone else saved"));

        // The one-page PDF holds the blocks and their items.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("canvas.pdf");
        QCOMPARE(board->exportPdf(pdf), QString());
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(20000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* expected :
             {"Spaza Supply", "Key Partners", "Makro", "Customer Segments", "Spaza owners",
              "Value Propositions", "Delivery by 7 am", "Revenue Streams"})
            QVERIFY2(out.contains(expected), expected);
        QProcess pages;
        pages.start("pdfinfo", {pdf});
        QVERIFY(pages.waitForFinished(20000));
        QVERIFY(
            QString::fromUtf8(pages.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));

        for (const QString& theme : {QString("light"), QString("dark")}) {
            app.window().context().appearance->setTheme(theme);
            app.window().resize(1366, 768);
            steps::save(app.window().host()->currentScreen(), "canvas-board-" + theme);
            app.window().resize(700, 768);
            steps::save(app.window().host()->currentScreen(), "canvas-board-700-" + theme);
        }
    }

    void anotherPortfoliosCanvasIsNotShown() {
        const qint64 id = canvas("Not yours");
        const QJsonObject other = server.registerUser("canvas.stranger@example.co.za");
        AppHarness app(server.baseUrl());
        app.storeSession(other);
        app.open(QStringLiteral("/business-model-canvas/view/%1").arg(id));
        QVERIFY(app.waitSettled());
        auto* board = steps::screen<CanvasBoardScreen>(app);
        QVERIFY(steps::waitFor([&] { return board->state()->isError(); }));
        QCOMPARE(board->state()->message(), QString("Canvas not found"));
    }
};

QTEST_MAIN(CanvasScreensTest)
#include "test_canvas_screens.moc"
