// The board as a user meets it: a card dropped on another column moves at
// once and the module is asked to save it; a refused save puts the card back
// and says why; the keyboard moves cards too; a failed load shows "Retry".
#include "ui/Board.h"
#include "ui/BoardLane.h"
#include "ui/StateView.h"

#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
QJsonArray leads() {
    return {QJsonObject{{"id", 1}, {"name", "Mthembu Plumbing"}, {"stage", "new"}},
            QJsonObject{{"id", 2}, {"name", "Cape Glaziers"}, {"stage", "new"}},
            QJsonObject{{"id", 3}, {"name", "Karoo Spaza"}, {"stage", "won"}},
            QJsonObject{{"id", 4}, {"name", "Lost in an old stage"}, {"stage", "archived"}}};
}

Board* leadBoard() {
    BoardCard card;
    card.title = [](const QJsonObject& r) { return r.value("name").toString(); };
    return new Board({{"new", "New"}, {"contacted", "Contacted"}, {"won", "Won"}}, "stage", card);
}

// What a drag ending over the lane delivers.
void drop(BoardLane* lane, const QString& id) {
    QMimeData data;
    data.setData(BoardLane::kMimeType, id.toUtf8());
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lane->viewport(), &enter);
    QDropEvent dropped(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lane->viewport(), &dropped);
}
} // namespace

class BoardTest : public QObject {
    Q_OBJECT
private slots:
    void cardsStandInTheirColumns() {
        std::unique_ptr<Board> board(leadBoard());
        board->setRecords(leads());
        QCOMPARE(board->cardTitles("new"), QStringList({"Mthembu Plumbing", "Cape Glaziers"}));
        QCOMPARE(board->columnTitle("won"), QString("Won (1)"));
        QCOMPARE(board->columnTitle("contacted"), QString("Contacted (0)"));
    }

    void aDropMovesTheCardAndAsksTheModuleToSave() {
        std::unique_ptr<Board> board(leadBoard());
        QList<QPair<QString, QString>> saves;
        std::function<void(bool, const QString&)> answer;
        board->onMove([&](const QJsonObject& r, const QString& to, auto done) {
            saves << qMakePair(r.value("name").toString(), to);
            answer = done;
        });
        QSignalSpy moved(board.get(), &Board::moved);
        board->setRecords(leads());
        drop(board->lane("contacted"), "2");
        QTRY_COMPARE(saves.size(), 1);
        QCOMPARE(saves.first(), qMakePair(QString("Cape Glaziers"), QString("contacted")));
        QCOMPARE(board->cardTitles("contacted"), QStringList({"Cape Glaziers"})); // before the answer
        QCOMPARE(board->cardTitles("new"), QStringList({"Mthembu Plumbing"}));
        answer(true, {});
        QCOMPARE(moved.size(), 1);
        QCOMPARE(board->errorText(), QString());
    }

    void aRefusedSavePutsTheCardBackAndSaysWhy() {
        std::unique_ptr<Board> board(leadBoard());
        board->onMove(
            [](const QJsonObject&, const QString&, auto done) { done(false, "You may not move leads"); });
        board->setRecords(leads());
        drop(board->lane("won"), "1");
        QTRY_COMPARE(board->errorText(), QString("You may not move leads"));
        QCOMPARE(board->cardTitles("new"), QStringList({"Mthembu Plumbing", "Cape Glaziers"}));
        QCOMPARE(board->cardTitles("won"), QStringList({"Karoo Spaza"}));
        QVERIFY(!board->moveCard("3", "won"));     // already there: nothing to save
        QVERIFY(!board->moveCard("99", "won"));    // no such card
        QVERIFY(!board->moveCard("3", "nowhere")); // no such column
    }

    void theKeyboardMovesTheChosenCard() {
        std::unique_ptr<Board> board(leadBoard());
        board->show();
        board->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(board.get()));
        board->setRecords(leads());
        BoardLane* lane = board->lane("won");
        lane->setFocus();
        lane->setCurrentRow(0);
        QTest::keyClick(lane, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(board->cardTitles("contacted"), QStringList({"Karoo Spaza"}));
    }

    void aFailedLoadShowsRetryNotEmptyColumns() {
        std::unique_ptr<Board> board(leadBoard());
        QSignalSpy retry(board.get(), &Board::retryRequested);
        board->showError("Could not reach the server");
        QVERIFY(board->hasFailed());
        board->findChild<StateView*>()->findChild<QPushButton*>("retry")->click();
        QCOMPARE(retry.size(), 1);
    }
};

QTEST_MAIN(BoardTest)
#include "test_board.moc"
