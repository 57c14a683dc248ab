// The money type: what people type, exact arithmetic with half-up rounding,
// the document totals and the en-ZA display.
#include "Money.h"

#include <QJsonValue>
#include <QTest>

using OptCents = std::optional<qint64>;
Q_DECLARE_METATYPE(OptCents)

namespace {
OptCents centsOf(std::optional<Money> m) {
    return m ? OptCents(m->cents()) : std::nullopt;
}
const QString nb = QString(QChar(0x00A0));
} // namespace

class MoneyTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptCents>("cents");
        QTest::newRow("comma decimal") << "150,50" << OptCents(15050);
        QTest::newRow("point decimal") << "150.50" << OptCents(15050);
        QTest::newRow("one decimal") << "150,5" << OptCents(15050);
        QTest::newRow("space groups") << "1 234,50" << OptCents(123450);
        QTest::newRow("no-break groups") << "1" + nb + "234" + nb + "567,89" << OptCents(123456789);
        QTest::newRow("currency") << "R 1 234,50" << OptCents(123450);
        QTest::newRow("currency joined") << "R1234.5" << OptCents(123450);
        QTest::newRow("ZAR") << "ZAR 99" << OptCents(9900);
        QTest::newRow("comma groups, point decimal") << "1,234,567.25" << OptCents(123456725);
        QTest::newRow("point groups, comma decimal") << "1.234.567,25" << OptCents(123456725);
        QTest::newRow("a lone comma holds decimals") << "1,234" << OptCents();
        QTest::newRow("negative") << "-R 12,00" << OptCents(-1200);
        QTest::newRow("negative after symbol") << "R -12" << OptCents(-1200);
        QTest::newRow("brackets") << "(12,00)" << OptCents(-1200);
        QTest::newRow("leading decimal") << ",5" << OptCents(50);
        QTest::newRow("zero") << "0" << OptCents(0);
        QTest::newRow("largest") << "1 000 000 000 000" << OptCents(Money::kMaxCents);
        QTest::newRow("too large") << "1 000 000 000 000,01" << OptCents();
        QTest::newRow("huge") << "99999999999999999999999999" << OptCents();
        QTest::newRow("three decimals") << "0.125" << OptCents();
        QTest::newRow("bad groups") << "12 34,50" << OptCents();
        QTest::newRow("mixed groups") << "1 234,567.00" << OptCents();
        QTest::newRow("letters") << "12abc" << OptCents();
        QTest::newRow("empty") << "" << OptCents();
        QTest::newRow("only symbol") << "R" << OptCents();
        QTest::newRow("trailing separator") << "12," << OptCents();
        QTest::newRow("two signs") << "--5" << OptCents();
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(OptCents, cents);
        QCOMPARE(centsOf(Money::parse(text)), cents);
    }

    void json_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<OptCents>("cents");
        QTest::newRow("number") << QJsonValue(1234.5) << OptCents(123450);
        QTest::newRow("not exact in binary") << QJsonValue(1.1) << OptCents(110);
        QTest::newRow("not exact in binary 2") << QJsonValue(2.67) << OptCents(267);
        QTest::newRow("float noise refused") << QJsonValue(0.1 + 0.2) << OptCents();
        QTest::newRow("text") << QJsonValue("99.99") << OptCents(9999);
        QTest::newRow("three decimals") << QJsonValue(1.234) << OptCents();
        QTest::newRow("negative") << QJsonValue(-5) << OptCents(-500);
        QTest::newRow("too large") << QJsonValue(1e13) << OptCents();
        QTest::newRow("bool") << QJsonValue(true) << OptCents();
        QTest::newRow("null") << QJsonValue() << OptCents();
    }
    void json() {
        QFETCH(QJsonValue, value);
        QFETCH(OptCents, cents);
        QCOMPARE(centsOf(Money::fromJson(value)), cents);
    }

    void times_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<OptCents>("result");
        QTest::newRow("half a cent up") << qint64(25) << "0.5" << OptCents(13);
        QTest::newRow("2.675") << qint64(535) << "0.5" << OptCents(268);
        QTest::newRow("1.005") << qint64(201) << "0.5" << OptCents(101);
        QTest::newRow("negative half away from zero") << qint64(-25) << "0.5" << OptCents(-13);
        QTest::newRow("below half") << qint64(1) << "0.4" << OptCents(0);
        QTest::newRow("whole quantity") << qint64(1999) << "3" << OptCents(5997);
        QTest::newRow("three decimals") << qint64(10000) << "1.125" << OptCents(11250);
        QTest::newRow("ten billion") << qint64(1'000'000'000'000) << "1" << OptCents(1'000'000'000'000);
        QTest::newRow("overflow refused") << Money::kMaxCents << "2" << OptCents();
        QTest::newRow("int64 overflow refused") << Money::kMaxCents << "100000000" << OptCents();
    }
    void times() {
        QFETCH(qint64, cents);
        QFETCH(QString, factor);
        QFETCH(OptCents, result);
        const auto d = Decimal::parse(factor);
        QVERIFY(d);
        QCOMPARE(centsOf(Money::fromCents(cents).times(d->units, d->decimals)), result);
    }

    void totals_data() {
        QTest::addColumn<QStringList>("lines"); // "quantity×price"
        QTest::addColumn<QString>("rate");
        QTest::addColumn<qint64>("discount");
        QTest::addColumn<QList<qint64>>("expected"); // subtotal, tax, total
        QTest::newRow("vat 15") << QStringList{"2×100.00", "1×49.99"} << "15" << qint64(0)
                                << QList<qint64>{24999, 3750, 28749};
        QTest::newRow("tax rounds once, on the subtotal")
            << QStringList{"1×0.10", "1×0.10", "1×0.10"} << "15" << qint64(0) << QList<qint64>{30, 5, 35};
        QTest::newRow("zero tax") << QStringList{"3×10"} << "0" << qint64(0) << QList<qint64>{3000, 0, 3000};
        QTest::newRow("hundred percent")
            << QStringList{"1×10"} << "100" << qint64(0) << QList<qint64>{1000, 1000, 2000};
        QTest::newRow("fractional rate")
            << QStringList{"1×100"} << "7.5" << qint64(0) << QList<qint64>{10000, 750, 10750};
        QTest::newRow("VAT on the discounted value")
            << QStringList{"1×1000"} << "15" << qint64(10000) << QList<qint64>{100000, 13500, 103500};
        QTest::newRow("discount above the subtotal leaves nothing to tax")
            << QStringList{"1×10"} << "15" << qint64(5000) << QList<qint64>{1000, 0, -4000};
        QTest::newRow("ten billion rand")
            << QStringList{"1×10000000000"} << "15" << qint64(0)
            << QList<qint64>{1'000'000'000'000, 150'000'000'000, 1'150'000'000'000};
    }
    void totals() {
        QFETCH(QStringList, lines);
        QFETCH(QString, rate);
        QFETCH(qint64, discount);
        QFETCH(QList<qint64>, expected);
        QList<Line> parsed;
        for (const QString& l : lines)
            parsed << Line{*Decimal::parse(l.section(QChar(0xD7), 0, 0)),
                           *Money::parse(l.section(QChar(0xD7), 1, 1))};
        const auto t = documentTotals(parsed, *Decimal::parse(rate), Money::fromCents(discount));
        QVERIFY(t);
        QCOMPARE(t->subtotal.cents(), expected[0]);
        QCOMPARE(t->tax.cents(), expected[1]);
        QCOMPARE(t->total.cents(), expected[2]);
    }

    void lenientReading() {
        QCOMPARE(Money::fromJsonOrZero(QJsonValue(0.1 + 0.2)).cents(), 30);
        QCOMPARE(Money::fromJsonOrZero(QJsonValue("12.345")).cents(), 1235);
        QCOMPARE(Money::fromJsonOrZero(QJsonValue("rubbish")).cents(), 0);
        QCOMPARE(Money::fromJsonOrZero(QJsonValue()).cents(), 0);
    }

    void manyLinesOverflowRefused() {
        QList<Line> lines(20, Line{Decimal{1, 0}, Money::fromCents(Money::kMaxCents / 10)});
        QVERIFY(!documentTotals(lines, Decimal{15, 0}, Money()));
    }

    void display_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("plain");
        QTest::newRow("zero") << qint64(0) << "R" + nb + "0,00"
                              << "R" + nb + "0"
                              << "0.00";
        QTest::newRow("groups") << qint64(123456750) << "R" + nb + "1" + nb + "234" + nb + "567,50"
                                << "R" + nb + "1" + nb + "234" + nb + "568"
                                << "1234567.50";
        QTest::newRow("negative") << qint64(-1205) << "-R" + nb + "12,05"
                                  << "-R" + nb + "12"
                                  << "-12.05";
        QTest::newRow("one cent") << qint64(1) << "R" + nb + "0,01"
                                  << "R" + nb + "0"
                                  << "0.01";
    }
    void display() {
        QFETCH(qint64, cents);
        QFETCH(QString, shown);
        QFETCH(QString, whole);
        QFETCH(QString, plain);
        const Money m = Money::fromCents(cents);
        QCOMPARE(m.display(), shown);
        QCOMPARE(m.displayWhole(), whole);
        QCOMPARE(m.plain(), plain);
        QCOMPARE(Money::parse(m.display()).value().cents(), cents);
    }
};

QTEST_GUILESS_MAIN(MoneyTest)
#include "test_money.moc"
