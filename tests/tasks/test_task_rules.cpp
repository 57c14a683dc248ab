// The task rules the screens apply: status conversion, moves and their progress, filters over the
// tree, due labels, initials and the tracker's arithmetic.
#include "tasks/TaskRules.h"

#include <QtTest>

using namespace task_rules;

class TaskRulesTest : public QObject {
    Q_OBJECT
private slots:
    void statusesConvertAtTheBoundary() {
        QCOMPARE(fromService("cancelled"), "on_hold");
        QCOMPARE(toService("in_review"), "review");
        QCOMPARE(toService("todo"), "todo");
        QCOMPARE(fromService("something"), "something");
        QCOMPARE(normalised({{"status", "cancelled"}}).value("screen_status").toString(), "on_hold");
    }

    void progressOfAMove_data() {
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("in progress keeps 40") << "in_progress" << 40 << 40;
        QTest::newRow("in progress from 0") << "in_progress" << 0 << 25;
        QTest::newRow("review keeps 80") << "in_review" << 80 << 80;
        QTest::newRow("review raises 10") << "in_review" << 10 << 75;
        QTest::newRow("to do resets") << "todo" << 60 << 0;
        QTest::newRow("completed") << "completed" << 60 << 100;
        QTest::newRow("on hold keeps") << "on_hold" << 60 << 60;
    }
    void progressOfAMove() {
        QFETCH(QString, to);
        QFETCH(int, before);
        QFETCH(int, after);
        QCOMPARE(progressAfterDrop(to, before), after);
    }

    // A search that matches only a subtask keeps its parent; without "Subtasks" it is no row.
    void filtersKeepTheTree() {
        const QJsonArray tasks{
            normalised({{"id", 1},
                        {"title", "Electrical"},
                        {"status", "todo"},
                        {"subtasks", QJsonArray{QJsonObject{
                                         {"id", 2}, {"title", "Geyser wiring"}, {"status", "todo"}}}}}),
            normalised({{"id", 3}, {"title", "Paint"}, {"status", "todo"}})};
        Filter f;
        f.search = "geyser";
        QJsonArray rows = visibleRows(tasks, f);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().toObject().value("id").toInt(), 1);
        f.showSubtasks = true;
        rows = visibleRows(tasks, f);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.last().toObject().value("parent_task_title").toString(), "Electrical");
        f = {};
        f.mine = true;
        f.userId = 9;
        QCOMPARE(visibleRows(tasks, f).size(), 0);
    }

    void dueLabels_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("label");
        QTest::newRow("today") << 0 << "Today";
        QTest::newRow("tomorrow") << 1 << "Tomorrow";
        QTest::newRow("yesterday") << -1 << "Yesterday";
        QTest::newRow("in 7") << 7 << "In 7 days";
        QTest::newRow("3 ago") << -3 << "3 days ago";
        QTest::newRow("overdue") << -8 << "Overdue 8d";
        QTest::newRow("far") << 9 << "Jan 18, 2027";
    }
    void dueLabels() {
        QFETCH(int, days);
        QFETCH(QString, label);
        const QDate today(2027, 1, 9);
        QCOMPARE(relativeDue(today.addDays(days).toString("yyyy-MM-dd"), today), label);
    }

    void namesAndTheTracker() {
        QCOMPARE(initials("Thandi van der Merwe"), "TV");
        QCOMPARE(initials(""), "UN");
        QCOMPARE(avatarColour("Sipho"), avatarColour("Sipho"));
        QCOMPARE(hoursAfterSaving(1.25, 5400), 2.75);
        QCOMPARE(elapsed(60, 1000, 31'500), 90);
        QCOMPARE(elapsed(60, 0, 31'500), 60);
        QCOMPARE(shortDue("2027-03-15", QDate(2027, 1, 1)), "Mar 15");
        QCOMPARE(shortDue("2026-03-15", QDate(2027, 1, 1)), "Mar 15, 2026");
    }
};

QTEST_MAIN(TaskRulesTest)
#include "test_task_rules.moc"
