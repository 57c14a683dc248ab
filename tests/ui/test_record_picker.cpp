// The record picker as a user meets it: opening searches for everything,
// typing searches again after a pause, an older answer arriving late is
// dropped, a failed search says so, choosing shows the record on the button,
// and the create entry hands over what was typed.
#include "ui/RecordPicker.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QJsonArray kClients = {
    QJsonObject{{"id", 1}, {"name", "Mthembu Plumbing"}, {"email", "info@mthembu.co.za"}},
    QJsonObject{{"id", 2}, {"name", "Cape Glaziers"}, {"email", ""}}};

void setUp(RecordPicker& picker, QStringList& asked, QList<RecordPicker::Found>& pending) {
    picker.setSearch([&](const QString& text, QObject*, RecordPicker::Found done) {
        asked << text;
        pending << done;
    });
    picker.setLabel([](const QJsonObject& r) { return r.value("name").toString(); },
                    [](const QJsonObject& r) { return r.value("email").toString(); });
    picker.setPlaceholder("Select a client");
    picker.setEmptyText("No clients found.");
}
} // namespace

class RecordPickerTest : public QObject {
    Q_OBJECT
private slots:
    void searchAndChoose() {
        RecordPicker picker;
        QStringList asked;
        QList<RecordPicker::Found> pending;
        setUp(picker, asked, pending);
        QSignalSpy chosen(&picker, &RecordPicker::chosen);
        QCOMPARE(picker.buttonText(), QString("Select a client"));
        picker.open();
        QCOMPARE(asked, QStringList({""}));
        QCOMPARE(picker.entries(), QStringList({"Loading…"}));
        pending.takeFirst()(kClients, {});
        QCOMPARE(picker.entries(), QStringList({"Mthembu Plumbing\ninfo@mthembu.co.za", "Cape Glaziers"}));

        QTest::keyClicks(picker.searchBox(), "cape");
        QCOMPARE(asked.size(), 1); // still typing
        QTRY_COMPARE(asked.size(), 2);
        QCOMPARE(asked.last(), QString("cape"));
        pending.takeFirst()({kClients.at(1)}, {});
        QTest::keyClick(picker.searchBox(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(picker.currentId(), QString("2"));
        QCOMPARE(picker.buttonText(), QString("Cape Glaziers"));
        QVERIFY(!picker.isOpen());
    }

    void aLateAnswerToAnOlderSearchIsDropped() {
        RecordPicker picker;
        QStringList asked;
        QList<RecordPicker::Found> pending;
        setUp(picker, asked, pending);
        picker.open();
        picker.search("mth");
        pending.at(1)({kClients.at(0)}, {});
        pending.at(0)(kClients, {}); // the first search's answer comes last
        QCOMPARE(picker.entries(), QStringList({"Mthembu Plumbing\ninfo@mthembu.co.za"}));
    }

    void aFailedSearchSaysSoAndCreateTakesTheText() {
        RecordPicker picker;
        QStringList asked;
        QList<RecordPicker::Found> pending;
        setUp(picker, asked, pending);
        picker.setCreateText("+ Add new client");
        QSignalSpy create(&picker, &RecordPicker::createRequested);
        QSignalSpy chosen(&picker, &RecordPicker::chosen);
        picker.open();
        picker.searchBox()->setText("Nomsa");
        picker.search("Nomsa");
        pending.takeLast()({}, "Could not reach the server");
        QCOMPARE(picker.entries(), QStringList({"Could not reach the server", "+ Add new client"}));
        picker.choose(0); // the error is no record
        QCOMPARE(chosen.size(), 0);
        picker.choose(1);
        QCOMPARE(create.size(), 1);
        QCOMPARE(create.first().first().toString(), QString("Nomsa"));
    }
};

QTEST_MAIN(RecordPickerTest)
#include "test_record_picker.moc"
