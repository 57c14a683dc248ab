// The date range's presets around month ends and the 1 March financial year,
// and the picker as a user meets it: the program's date form, a hand-made span
// becomes "Custom", and "To" never stands before "From".
#include "ui/DateRangePicker.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(DateRange::Preset)

class DateRangeTest : public QObject {
    Q_OBJECT
private slots:
    void presets_data() {
        QTest::addColumn<DateRange::Preset>("preset");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const auto fy = DateRange::ThisFinancialYear;
        QTest::newRow("year's last day in February")
            << fy << QDate(2027, 2, 28) << QDate(2026, 3, 1) << QDate(2027, 2, 28);
        QTest::newRow("first day of the year")
            << fy << QDate(2027, 3, 1) << QDate(2027, 3, 1) << QDate(2028, 2, 29);
        QTest::newRow("January belongs to the year before")
            << fy << QDate(2028, 1, 15) << QDate(2027, 3, 1) << QDate(2028, 2, 29);
        QTest::newRow("last month across the year")
            << DateRange::LastMonth << QDate(2027, 1, 31) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        QTest::newRow("this month in a leap February")
            << DateRange::ThisMonth << QDate(2028, 2, 10) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("last 12 months")
            << DateRange::Last12Months << QDate(2027, 3, 15) << QDate(2026, 3, 16) << QDate(2027, 3, 15);
        QTest::newRow("last 12 months from a leap day")
            << DateRange::Last12Months << QDate(2028, 2, 29) << QDate(2027, 3, 1) << QDate(2028, 2, 29);
    }
    void presets() {
        QFETCH(DateRange::Preset, preset);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QCOMPARE(DateRange::of(preset, today), (DateRange{from, to}));
    }

    void thePickerAsAUserMeetsIt() {
        DateRangePicker picker;
        QSignalSpy changed(&picker, &DateRangePicker::changed);
        picker.setToday(QDate(2027, 4, 2));
        picker.setPreset(DateRange::ThisFinancialYear);
        QCOMPARE(picker.fromIso(), QString("2027-03-01"));
        QCOMPARE(picker.toIso(), QString("2028-02-29"));
        QCOMPARE(picker.fromEdit()->text(), QString("1 Mar 2027"));
        QCOMPARE(picker.presetBox()->currentText(), QString("This financial year"));

        picker.toEdit()->setDate(QDate(2027, 2, 1)); // before "From": moved up to it
        QCOMPARE(picker.toIso(), QString("2027-03-01"));
        QCOMPARE(picker.preset(), DateRange::Custom);
        QCOMPARE(picker.presetBox()->currentText(), QString("Custom"));
        QVERIFY(changed.size() >= 2);
        QCOMPARE(changed.last().first().value<DateRange>(),
                 (DateRange{QDate(2027, 3, 1), QDate(2027, 3, 1)}));
    }
};

QTEST_MAIN(DateRangeTest)
#include "test_date_range.moc"
