// Numbers as typed in South Africa: quantities, amounts and rates read one way on both sides.
#include "Money.h"
#include "NumberText.h"

#include <QtTest>

// Checks how one typed text is read as a quantity, an amount and a rate. Qt runs readings() once
// for every row of readings_data(); each run passes the text to all three parsers and compares
// their plain text with the row. The columns are independent, so a text may be good for one
// reading and refused by the others.
class NumberTextTest : public QObject {
    Q_OBJECT
private slots:
    // What each reading makes of a text: "-" when it refuses it.
    void readings_data() { // rates are kept in hundredths: "0,333 %" is refused, not rounded
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quantity"); // Decimal::parse, four decimals
        QTest::addColumn<QString>("amount");   // Money::parse, cents
        QTest::addColumn<QString>("rate");     // number_text::rate
        QTest::newRow("a third, comma decimal") << "0,333"
                                                << "0.333"
                                                << "-"
                                                << "-";
        // A lone comma is the decimal sign even before three digits, so this is 1.25 and not 1250;
        // as an amount it has a digit too many for cents.
        QTest::newRow("one and a quarter") << "1,250"
                                           << "1.25"
                                           << "-"
                                           << "-";
        // Decimal drops trailing zeros (1234.5) while Money keeps both cent digits (1234.50).
        QTest::newRow("blank thousands") << "1 234,50"
                                         << "1234.5"
                                         << "1234.50"
                                         << "-";
        // With a point present the comma only groups thousands.
        QTest::newRow("comma thousands, point decimal") << "1,234.50"
                                                        << "1234.5"
                                                        << "1234.50"
                                                        << "-";
        QTest::newRow("rand") << "R 1 234,50"
                              << "-"
                              << "1234.50"
                              << "-";
        QTest::newRow("percent") << "15%"
                                 << "-"
                                 << "-"
                                 << "15";
        QTest::newRow("percent with a blank") << "14,5 %"
                                              << "-"
                                              << "-"
                                              << "14.5";
        // Trailing zeros count as typed decimals for an amount: four places are refused.
        QTest::newRow("four decimals") << "0,1250"
                                       << "0.125"
                                       << "-"
                                       << "-";
        // A plain number is fine as a quantity or an amount, but 150 is beyond what a rate
        // accepts.
        QTest::newRow("over a hundred percent") << "150"
                                                << "150"
                                                << "150.00"
                                                << "-";
        QTest::newRow("letters") << "abc"
                                 << "-"
                                 << "-"
                                 << "-";
        // Empty text is refused, never read as zero.
        QTest::newRow("empty") << ""
                               << "-"
                               << "-"
                               << "-";
    }
    void readings() {
        QFETCH(QString, text);
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        const auto q = Decimal::parse(text);
        const auto m = Money::parse(text);
        const auto r = number_text::rate(text);
        // A refused parse has no value to call plain() on, so it is tested first and shown as "-".
        QCOMPARE(q ? q->plain() : QString("-"), quantity);
        QCOMPARE(m ? m->plain() : QString("-"), amount);
        QCOMPARE(r ? r->plain() : QString("-"), rate);
    }
};

QTEST_GUILESS_MAIN(NumberTextTest)
#include "test_number_text.moc"
