// The rules of a report's period without the service: the presets' days, and the VAT tax periods
// each SARS category gives.
#include "reports/ReportPeriod.h"
#include "reports/VatPeriods.h"

#include <QJsonObject>
#include <QtTest>

class ReportRulesTest : public QObject {
    Q_OBJECT
private slots:
    void presets_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("yearStart");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("30 days, today included") << "last_30d"
                                                 << "2026-03-15"
                                                 << "2026-03-01"
                                                 << "2026-02-14"
                                                 << "2026-03-15";
        QTest::newRow("90 days over a leap day") << "last_90d"
                                                 << "2028-03-01"
                                                 << "2028-03-01"
                                                 << "2027-12-03"
                                                 << "2028-03-01";
        QTest::newRow("this month") << "this_month"
                                    << "2026-03-15"
                                    << "2026-03-01"
                                    << "2026-03-01"
                                    << "2026-03-15";
        QTest::newRow("previous month over the new year") << "prev_month"
                                                          << "2027-01-03"
                                                          << "2026-03-01"
                                                          << "2026-12-01"
                                                          << "2026-12-31";
        QTest::newRow("this year is the financial year") << "this_year"
                                                         << "2027-01-03"
                                                         << "2026-03-01"
                                                         << "2026-03-01"
                                                         << "2027-01-03";
        QTest::newRow("unknown reads as 30 days") << ""
                                                  << "2026-03-15"
                                                  << "2026-03-01"
                                                  << "2026-02-14"
                                                  << "2026-03-15";
    }
    void presets() {
        QFETCH(QString, preset);
        QFETCH(QString, today);
        QFETCH(QString, yearStart);
        const auto p = report_period::ofPreset(preset, QDate::fromString(today, Qt::ISODate),
                                               QDate::fromString(yearStart, Qt::ISODate));
        QTEST(p.start.toString(Qt::ISODate), "start");
        QTEST(p.end.toString(Qt::ISODate), "end");
    }

    void vatPeriods_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("A ends in odd months") << "A"
                                              << "2027-01-03"
                                              << "2026-12-01"
                                              << "2027-01-31";
        QTest::newRow("A in an even month") << "A"
                                            << "2026-04-30"
                                            << "2026-04-01"
                                            << "2026-05-31";
        QTest::newRow("B ends in even months") << "B"
                                               << "2027-01-03"
                                               << "2027-01-01"
                                               << "2027-02-28";
        QTest::newRow("B over a leap February") << "B"
                                                << "2028-02-29"
                                                << "2028-01-01"
                                                << "2028-02-29";
        QTest::newRow("C is the month") << "C"
                                        << "2026-03-15"
                                        << "2026-03-01"
                                        << "2026-03-31";
        QTest::newRow("D ends February") << "D"
                                         << "2027-01-03"
                                         << "2026-09-01"
                                         << "2027-02-28";
        QTest::newRow("D ends August") << "D"
                                       << "2026-03-01"
                                       << "2026-03-01"
                                       << "2026-08-31";
    }
    void vatPeriods() {
        QFETCH(QString, category);
        QFETCH(QString, day);
        const auto p = vat_periods::holding(category, QDate::fromString(day, Qt::ISODate));
        QTEST(p.start.toString(Qt::ISODate), "start");
        QTEST(p.end.toString(Qt::ISODate), "end");
    }

    void recentPeriodsRunBackWithoutGaps() {
        const QJsonArray periods = vat_periods::recent("B", QDate(2027, 1, 3), 3);
        QCOMPARE(periods.size(), 3);
        QCOMPARE(periods[0]["label"].toString(), "Jan 2027 – Feb 2027");
        QCOMPARE(periods[1]["start"].toString(), "2026-11-01");
        QCOMPARE(periods[1]["end"].toString(), "2026-12-31");
        QCOMPARE(periods[2]["end"].toString(), "2026-10-31");
        QCOMPARE(vat_periods::recent("C", QDate(2027, 1, 3), 1).at(0)["label"].toString(), "Jan 2027");
    }
};

QTEST_GUILESS_MAIN(ReportRulesTest)
#include "test_report_rules.moc"
