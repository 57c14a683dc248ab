// Durations people wait for: as written unless NORVY_TEST_TIME_SCALE holds a factor in (0, 1].
// The factor is read once per process, so each case runs this binary again with its own setting.
#include "TimeScale.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <cstdio>

// Runs this program as its own child to see which duration timing::scaled() gives under each
// setting. The test process sets the child's environment and starts it with --print 5000; main()
// answers that call with one number, which is compared with the row.
class TimeScaleTest : public QObject {
    Q_OBJECT
private slots:
    void scaledDurations_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("banner");
        QTest::newRow("unset") << QString() << 5000;
        QTest::newRow("a fifth") << "0.2" << 1000;
        // 5000 × 0.0001 is 0.5 ms, which must come out as 1 and not as 0.
        QTest::newRow("rounded to the millisecond") << "0.0001" << 1;
        QTest::newRow("one") << "1" << 5000;
        QTest::newRow("zero would fire at once") << "0" << 5000;
        QTest::newRow("negative") << "-0.5" << 5000;
        QTest::newRow("longer is not a test's business") << "3" << 5000;
        QTest::newRow("not a number") << "fast" << 5000;
    }
    void scaledDurations() {
        QFETCH(QString, setting);
        QFETCH(int, banner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("NORVY_TEST_TIME_SCALE");
        // A null setting leaves the variable out; the inherited one was removed above, so "unset"
        // holds on any machine.
        if (!setting.isNull()) env.insert("NORVY_TEST_TIME_SCALE", setting);
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--print", "5000"});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.readAllStandardOutput().trimmed().toInt(), banner);
    }
};

int main(int argc, char** argv) {
    // Must come before the tests start, or each child would run the whole suite again.
    if (argc == 3 && QByteArray(argv[1]) == "--print") {
        std::printf("%d\n", timing::scaled(QByteArray(argv[2]).toInt()));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TimeScaleTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_time_scale.moc"
