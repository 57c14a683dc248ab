// The statutory engine: PAYE by the annual equivalent, rebates by age, medical credits, irregular
// pay, retirement-fund caps, UIF with its ceiling and hours rule, SDL, the EMP201 month and the
// tax certificate's source codes. Expected PAYE is worked out here from the published brackets.
#include "payroll/tax/Emp201.h"
#include "payroll/tax/Irp5.h"
#include "payroll/tax/PayCalculation.h"
#include "payroll/tax/WorkingDays.h"

#include <QTest>

Q_DECLARE_METATYPE(PayFrequency)

namespace {
// The published figures in rand, written out again here so the test checks the tables as well.
struct Published {
    QList<std::array<qint64, 3>> brackets; // above, base, rate %
    qint64 primary, secondary, tertiary;
    qint64 creditMain, creditFirst, creditFurther;
};

const Published& published(int startYear) {
    static const Published y2025{{{0, 0, 18},
                                  {237'100, 42'678, 26},
                                  {370'500, 77'362, 31},
                                  {512'800, 121'475, 36},
                                  {673'000, 179'147, 39},
                                  {857'900, 251'258, 41},
                                  {1'817'000, 644'489, 45}},
                                 17'235,
                                 9'444,
                                 3'145,
                                 364,
                                 364,
                                 246};
    static const Published y2026{{{0, 0, 18},
                                  {245'100, 44'118, 26},
                                  {383'100, 79'998, 31},
                                  {530'200, 125'599, 36},
                                  {695'800, 185'215, 39},
                                  {887'000, 259'783, 41},
                                  {1'878'600, 666'339, 45}},
                                 17'820,
                                 9'765,
                                 3'249,
                                 376,
                                 376,
                                 254};
    return startYear == 2026 ? y2026 : y2025; // 2024/25 and 2025/26 are the same
}

// Tax a year in cents as a fraction: numerator over 100 (the rate's percent).
qint64 yearTaxTimes100(int startYear, qint64 annualCents, int age) {
    const Published& p = published(startYear);
    qint64 tax = 0;
    for (const auto& [above, base, rate] : p.brackets)
        if (annualCents > above * 100) tax = base * 100 * 100 + rate * (annualCents - above * 100);
    qint64 rebate = p.primary + (age >= 65 ? p.secondary : 0) + (age >= 75 ? p.tertiary : 0);
    return std::max<qint64>(0, tax - rebate * 100 * 100);
}

qint64 creditPerMonth(int startYear, int members) {
    const Published& p = published(startYear);
    if (members == 0) return 0;
    return p.creditMain + (members >= 2 ? p.creditFirst : 0) + std::max(0, members - 2) * p.creditFurther;
}

qint64 roundedDiv(qint64 n, qint64 d) {
    return (2 * n + d) / (2 * d);
}

// The expected PAYE of a period, in cents.
qint64 expectedPaye(int startYear, qint64 periodCents, int periods, int age, int members) {
    const qint64 year = yearTaxTimes100(startYear, periodCents * periods, age);
    const qint64 credit = creditPerMonth(startYear, members) * 100 * 100 * 12;
    return roundedDiv(std::max<qint64>(0, year - credit), 100 * periods);
}

// Born so that the person is `age` on the last day of the tax year that starts in startYear.
QDate bornAged(int startYear, int age) {
    return QDate(startYear - age, 6, 15);
}

PayInput monthly(QDate payDate, qint64 cents) {
    PayInput in;
    in.payDate = payDate;
    in.remuneration = Money::fromCents(cents);
    return in;
}

qint64 R(qint64 rand) {
    return rand * 100;
}
} // namespace

class PayrollTaxTest : public QObject {
    Q_OBJECT
private slots:
    void tablesMatchPublishedFigures() {
        for (const TaxTable& t : tax_tables::all()) {
            const Published& p = published(t.startYear);
            QCOMPARE(t.brackets.size(), p.brackets.size());
            for (int i = 0; i < t.brackets.size(); ++i) {
                QCOMPARE(t.brackets[i].above, p.brackets[i][0] * 100);
                QCOMPARE(t.brackets[i].base, p.brackets[i][1] * 100);
                QCOMPARE(t.brackets[i].ratePercent, int(p.brackets[i][2]));
                // Each bracket starts where the one below ends: no gap or step between them.
                if (i > 0) {
                    const TaxBracket& b = t.brackets[i - 1];
                    QCOMPARE(b.base * 100 + b.ratePercent * (t.brackets[i].above - b.above),
                             t.brackets[i].base * 100);
                }
            }
            QCOMPARE(t.primaryRebate, R(p.primary));
            QCOMPARE(t.medicalCreditFurther, R(p.creditFurther));
            QVERIFY2(!t.source.isEmpty(), qPrintable(t.label()));
        }
    }

    void taxYearOfPayDate_data() {
        QTest::addColumn<QDate>("payDate");
        QTest::addColumn<QString>("year");
        QTest::newRow("28 February") << QDate(2026, 2, 28) << "2025/26";
        QTest::newRow("1 March") << QDate(2026, 3, 1) << "2026/27";
        QTest::newRow("leap 29 February") << QDate(2025, 2, 28) << "2024/25";
        QTest::newRow("December") << QDate(2026, 12, 31) << "2026/27";
    }
    void taxYearOfPayDate() {
        QFETCH(QDate, payDate);
        QFETCH(QString, year);
        QCOMPARE(tax_tables::forDate(payDate)->label(), year);
        QCOMPARE(pay::calculate(monthly(payDate, R(10'000)))->taxYear,
                 tax_tables::forDate(payDate)->startYear);
    }

    void noTableNoFigures() {
        QVERIFY(!pay::calculate(monthly(QDate(2020, 6, 25), R(10'000))));
        QVERIFY(!pay::calculate(monthly(QDate(), R(10'000))));
    }

    // The worked checks, as literal amounts.
    void workedChecks() {
        // R 500 000 a year: exactly, and as the R 41 666,67 a month it is paid as.
        QCOMPARE(paye::periodTax(*tax_tables::forYear(2025), R(500'000), 12, 40, 0).tax.cents(), R(8'356));
        QCOMPARE(pay::calculate(monthly(QDate(2025, 6, 25), 4'166'667))->paye.cents(), R(8'356));
        PayInput medical = monthly(QDate(2026, 6, 25), R(17'500));
        medical.medicalMembers = 2;
        QCOMPARE(pay::calculate(medical)->paye.cents(), R(913));
        const auto uif = pay::calculate(monthly(QDate(2026, 6, 25), R(20'000)));
        QCOMPARE(uif->uifEmployee.cents(), 17'712);
        QCOMPARE(uif->uifEmployer.cents(), 17'712);
        PayInput sdl = monthly(QDate(2026, 6, 25), R(17'500));
        sdl.sdlApplies = true;
        QCOMPARE(pay::calculate(sdl)->sdl.cents(), R(175));
        QCOMPARE(pay::calculate(monthly(QDate(2026, 6, 25), R(17'500)))->sdl.cents(), 0);
    }

    void payeByTable_data() {
        QTest::addColumn<QDate>("payDate");
        QTest::addColumn<PayFrequency>("frequency");
        QTest::addColumn<qint64>("periodCents");
        QTest::addColumn<int>("age");
        QTest::addColumn<int>("members");
        const QList<qint64> salaries{R(5'000),  R(8'000),   R(17'712),  R(20'000), 4'166'667,
                                     R(60'000), R(100'000), R(150'000), R(200'000)};
        const QList<QDate> payDates{QDate(2025, 6, 25), QDate(2026, 2, 28), QDate(2026, 3, 1),
                                    QDate(2026, 11, 25)};
        for (QDate payDate : payDates)
            for (qint64 salary : salaries)
                for (int age : {40, 66, 76})
                    for (int members : {0, 1, 2, 3, 4})
                        QTest::addRow("%s R%lld age %d members %d", qPrintable(payDate.toString(Qt::ISODate)),
                                      salary / 100, age, members)
                            << payDate << PayFrequency::Monthly << salary << age << members;
        for (auto [frequency, name] :
             {std::pair{PayFrequency::Weekly, "weekly"}, std::pair{PayFrequency::Fortnightly, "fortnightly"},
              std::pair{PayFrequency::Quarterly, "quarterly"}})
            for (qint64 pay : {R(1'200), R(4'000), R(9'500), R(25'000), R(90'000)})
                for (int members : {0, 3})
                    QTest::addRow("%s R%lld members %d", name, pay / 100, members)
                        << QDate(2026, 7, 3) << frequency << pay << 40 << members;
    }
    void payeByTable() {
        QFETCH(QDate, payDate);
        QFETCH(PayFrequency, frequency);
        QFETCH(qint64, periodCents);
        QFETCH(int, age);
        QFETCH(int, members);
        const int startYear = tax_tables::taxYearOf(payDate);
        PayInput in = monthly(payDate, periodCents);
        in.frequency = frequency;
        in.birthDate = bornAged(startYear, age);
        in.medicalMembers = members;
        const auto f = pay::calculate(in);
        QVERIFY(f);
        QCOMPARE(f->age, age);
        const int periods = periodsPerYear(frequency);
        QCOMPARE(f->paye.cents(), expectedPaye(startYear, periodCents, periods, age, members));
        QVERIFY(f->paye.cents() >= 0);
        // The credit used is the tax it took away, never more than the tax there was.
        const qint64 beforeCredit =
            roundedDiv(yearTaxTimes100(startYear, periodCents * periods, age), 100 * periods);
        QVERIFY(qAbs(beforeCredit - f->paye.cents() - f->medicalCredit.cents()) <= 1);
    }

    void belowThresholdPaysNothing_data() {
        QTest::addColumn<QDate>("payDate");
        QTest::addColumn<qint64>("monthlyCents");
        QTest::addColumn<int>("age");
        // 2025/26 threshold under 65: R 95 750 a year (17 235 ÷ 18 %).
        QTest::newRow("just under threshold") << QDate(2025, 6, 25) << qint64(797'900) << 40;
        QTest::newRow("66 at R 12 000") << QDate(2025, 6, 25) << R(12'000) << 66;
        QTest::newRow("nothing paid") << QDate(2026, 6, 25) << qint64(0) << 40;
    }
    void belowThresholdPaysNothing() {
        QFETCH(QDate, payDate);
        QFETCH(qint64, monthlyCents);
        QFETCH(int, age);
        PayInput in = monthly(payDate, monthlyCents);
        in.birthDate = bornAged(tax_tables::taxYearOf(payDate), age);
        in.medicalMembers = 4;
        const auto f = pay::calculate(in);
        QCOMPARE(f->paye.cents(), 0);
        QCOMPARE(f->medicalCredit.cents(), 0);
    }

    void ageOnYearEnd_data() {
        QTest::addColumn<int>("startYear");
        QTest::addColumn<QDate>("born");
        QTest::addColumn<QString>("idNumber");
        QTest::addColumn<int>("age");
        QTest::addColumn<qint64>("rebates");
        QTest::newRow("65 on 28 Feb, the last day")
            << 2025 << QDate(1961, 2, 28) << "" << 65 << R(17'235 + 9'444);
        QTest::newRow("65 on 1 March, next year") << 2025 << QDate(1961, 3, 1) << "" << 64 << R(17'235);
        QTest::newRow("born 29 Feb, 65th February not leap")
            << 2024 << QDate(1960, 2, 29) << "" << 65 << R(17'235 + 9'444);
        QTest::newRow("born 29 Feb, leap year end") << 2027 << QDate(1952, 2, 29) << "" << 76 << qint64(-1);
        QTest::newRow("75 on 28 Feb") << 2026 << QDate(1952, 2, 28) << "" << 75 << R(17'820 + 9'765 + 3'249);
        QTest::newRow("from ID number") << 2025 << QDate() << "5906155800086" << 66 << R(17'235 + 9'444);
        QTest::newRow("ID number this century") << 2025 << QDate() << "0506150800081" << 20 << R(17'235);
        QTest::newRow("date of birth wins")
            << 2025 << QDate(1985, 1, 1) << "5006155800086" << 41 << R(17'235);
        QTest::newRow("ID not a date") << 2025 << QDate() << "5913455800086" << -1 << R(17'235);
        QTest::newRow("passport number") << 2025 << QDate() << "A1234567" << -1 << R(17'235);
    }
    void ageOnYearEnd() {
        QFETCH(int, startYear);
        QFETCH(QDate, born);
        QFETCH(QString, idNumber);
        QFETCH(int, age);
        QFETCH(qint64, rebates);
        TaxTable table;
        if (const TaxTable* held = tax_tables::forYear(startYear)) table = *held;
        table.startYear = startYear;
        const auto got =
            paye::ageAtYearEnd(table, born.isValid() ? std::optional(born) : std::nullopt, idNumber);
        QCOMPARE(got.value_or(-1), age);
        if (rebates >= 0) QCOMPARE(paye::rebates(table, got), rebates);
    }

    void bonusTaxedOnTop() {
        // R 30 000 a month with a R 30 000 bonus in 2026/27, under 65.
        PayInput in = monthly(QDate(2026, 12, 20), R(30'000));
        in.irregular = Money::fromCents(R(30'000));
        const auto f = pay::calculate(in);
        const qint64 year = R(360'000);
        const qint64 onBonus =
            roundedDiv(yearTaxTimes100(2026, year + R(30'000), 40) - yearTaxTimes100(2026, year, 40), 100);
        QCOMPARE(f->payeIrregular.cents(), onBonus);
        QCOMPARE(f->payeIrregular.cents(), R(8'145)); // 23 100 at 26 %, 6 900 at 31 %
        QCOMPARE(f->payeRegular.cents(), expectedPaye(2026, R(30'000), 12, 40, 0));
        QCOMPARE(f->paye.cents(), f->payeRegular.cents() + f->payeIrregular.cents());
        // A bonus straddling the threshold is taxed only on the part above it.
        PayInput low = monthly(QDate(2026, 12, 20), R(7'000));
        low.irregular = Money::fromCents(R(20'000));
        const qint64 lowTax =
            roundedDiv(yearTaxTimes100(2026, R(104'000), 40) - yearTaxTimes100(2026, R(84'000), 40), 100);
        QCOMPARE(pay::calculate(low)->payeIrregular.cents(), lowTax);
        QVERIFY(lowTax < R(20'000) * 18 / 100);
        // The bonus counts for UIF (up to the ceiling) and SDL.
        in.sdlApplies = true;
        QCOMPARE(pay::calculate(in)->sdl.cents(), R(600));
        QCOMPARE(pay::calculate(in)->uifEmployee.cents(), 17'712);
    }

    void retirementFundCap_data() {
        QTest::addColumn<qint64>("monthlyCents");
        QTest::addColumn<qint64>("contributionCents");
        QTest::addColumn<qint64>("deductibleCents");
        QTest::newRow("within 27,5 %") << R(40'000) << R(3'000) << R(3'000);
        QTest::newRow("27,5 % of pay") << R(40'000) << R(15'000) << R(11'000);
        QTest::newRow("R 350 000 a year") << R(200'000) << R(50'000) << qint64(2'916'667);
        QTest::newRow("none") << R(40'000) << qint64(0) << qint64(0);
    }
    void retirementFundCap() {
        QFETCH(qint64, monthlyCents);
        QFETCH(qint64, contributionCents);
        QFETCH(qint64, deductibleCents);
        PayInput in = monthly(QDate(2026, 6, 25), monthlyCents);
        in.retirementContribution = Money::fromCents(contributionCents);
        const auto f = pay::calculate(in);
        QCOMPARE(f->retirementDeductible.cents(), deductibleCents);
        const qint64 annualDeductible =
            std::min({contributionCents * 12, monthlyCents * 12 * 275 / 1000, R(350'000)});
        const qint64 expected =
            roundedDiv(yearTaxTimes100(2026, monthlyCents * 12 - annualDeductible, 40), 1200);
        QCOMPARE(f->paye.cents(), expected);
    }

    void uif_data() {
        QTest::addColumn<PayFrequency>("frequency");
        QTest::addColumn<qint64>("pay");
        QTest::addColumn<qint64>("commission");
        QTest::addColumn<QString>("hoursPerWeek");
        QTest::addColumn<bool>("contributor");
        QTest::addColumn<qint64>("uif");
        QTest::newRow("under the ceiling")
            << PayFrequency::Monthly << R(10'000) << qint64(0) << "" << true << qint64(10'000);
        QTest::newRow("exactly the ceiling")
            << PayFrequency::Monthly << R(17'712) << qint64(0) << "" << true << qint64(17'712);
        QTest::newRow("a cent over") << PayFrequency::Monthly << R(17'712) + 1 << qint64(0) << "" << true
                                     << qint64(17'712);
        QTest::newRow("half a cent rounds up")
            << PayFrequency::Monthly << qint64(150) << qint64(0) << "" << true << qint64(2);
        QTest::newRow("commission left out")
            << PayFrequency::Monthly << R(15'000) << R(5'000) << "" << true << qint64(10'000);
        QTest::newRow("weekly ceiling") << PayFrequency::Weekly << R(8'000) << qint64(0) << "" << true
                                        << qint64(4'087); // 17 712 × 12 ÷ 52 = 4 087,38
        QTest::newRow("fortnightly under")
            << PayFrequency::Fortnightly << R(5'000) << qint64(0) << "" << true << qint64(5'000);
        QTest::newRow("24 hours a month is covered")
            << PayFrequency::Monthly << R(3'000) << qint64(0) << "5.54" << true << qint64(3'000);
        QTest::newRow("under 24 hours a month")
            << PayFrequency::Monthly << R(3'000) << qint64(0) << "5.5" << true << qint64(0);
        QTest::newRow("exempt") << PayFrequency::Monthly << R(10'000) << qint64(0) << "" << false
                                << qint64(0);
    }
    void uif() {
        QFETCH(PayFrequency, frequency);
        QFETCH(qint64, pay);
        QFETCH(qint64, commission);
        QFETCH(QString, hoursPerWeek);
        QFETCH(bool, contributor);
        QFETCH(qint64, uif);
        PayInput in = monthly(QDate(2026, 6, 25), pay);
        in.frequency = frequency;
        in.commission = Money::fromCents(commission);
        in.uifContributor = contributor;
        if (!hoursPerWeek.isEmpty()) in.hoursPerWeek = Decimal::parse(hoursPerWeek);
        const auto f = pay::calculate(in);
        QCOMPARE(f->uifEmployee.cents(), uif);
        QCOMPARE(f->uifEmployer.cents(), uif);
    }

    void sdlIncludesCommission() {
        PayInput in = monthly(QDate(2026, 6, 25), R(30'000));
        in.commission = Money::fromCents(R(10'000));
        in.sdlApplies = true;
        QCOMPARE(pay::calculate(in)->sdl.cents(), R(300));
        QCOMPARE(pay::sdlLevy(*tax_tables::forYear(2026), Money::fromCents(50)).cents(),
                 1); // 0,5 c rounds up
    }

    void emp201DueDate_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("due");
        QTest::newRow("a Tuesday") << 2025 << 9 << QDate(2025, 10, 7);
        QTest::newRow("7th a Saturday") << 2026 << 2 << QDate(2026, 3, 6);
        QTest::newRow("7th a Sunday") << 2025 << 11 << QDate(2025, 12, 5);
        QTest::newRow("7th Good Friday") << 2023 << 3 << QDate(2023, 4, 6);
        QTest::newRow("December into January") << 2026 << 12 << QDate(2027, 1, 7);
    }
    void emp201DueDate() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, due);
        QCOMPARE(emp201::dueDate(year, month), due);
    }

    void publicHolidays() {
        QCOMPARE(working_days::easterSunday(2026), QDate(2026, 4, 5));
        QVERIFY(working_days::isPublicHoliday(QDate(2026, 4, 3)));  // Good Friday
        QVERIFY(working_days::isPublicHoliday(QDate(2026, 4, 6)));  // Family Day
        QVERIFY(working_days::isPublicHoliday(QDate(2026, 4, 27))); // Freedom Day, a Monday
        QVERIFY(working_days::isPublicHoliday(QDate(2025, 3, 21)));
        QVERIFY(working_days::isPublicHoliday(QDate(2026, 8, 10))); // Women's Day on a Sunday
        QVERIFY(!working_days::isWorkingDay(QDate(2026, 8, 10)));
        QVERIFY(working_days::isWorkingDay(QDate(2026, 8, 11)));
    }

    void emp201Month() {
        const QList<StatutoryLine> lines{
            {QDate(2026, 6, 25), Money::fromCents(R(913)), Money::fromCents(17'500), Money::fromCents(17'500),
             Money::fromCents(R(175))},
            {QDate(2026, 6, 30), Money::fromCents(R(8'356)), Money::fromCents(17'712),
             Money::fromCents(17'712), Money::fromCents(R(417))},
            {QDate(2026, 7, 1), Money::fromCents(R(1'000)), Money::fromCents(100), Money::fromCents(100),
             Money::fromCents(100)}};
        const Emp201 s = emp201::summarise(2026, 6, lines);
        QCOMPARE(s.payslips, 2);
        QCOMPARE(s.paye.cents(), R(9'269));
        QCOMPARE(s.uifEmployee.cents(), 35'212);
        QCOMPARE(s.uif.cents(), 70'424);
        QCOMPARE(s.sdl.cents(), R(592));
        QCOMPARE(s.total.cents(), R(9'269) + 70'424 + R(592));
        QCOMPARE(s.dueDate, QDate(2026, 7, 7));
    }

    void certificateCodes() {
        CertificateLine month;
        month.income = Money::fromCents(R(20'000));
        month.commission = Money::fromCents(R(1'000));
        month.pension = Money::fromCents(R(1'500));
        month.paye = Money::fromCents(R(2'500));
        month.medicalCredit = Money::fromCents(R(728));
        month.uifEmployee = Money::fromCents(17'712);
        month.uifEmployer = Money::fromCents(17'712);
        month.sdl = Money::fromCents(R(210));
        CertificateLine bonus = month;
        bonus.annualPayment = Money::fromCents(R(20'000));
        const auto codes = irp5::sourceCodes({month, bonus});
        QHash<int, qint64> byCode;
        for (const SourceCode& c : codes)
            byCode.insert(c.code, c.amount.cents());
        QCOMPARE(byCode.value(3601), R(40'000));
        QCOMPARE(byCode.value(3605), R(20'000));
        QCOMPARE(byCode.value(3606), R(2'000));
        QCOMPARE(byCode.value(3699), R(62'000));
        QCOMPARE(byCode.value(4001), R(3'000));
        QCOMPARE(byCode.value(4102), R(5'000));
        QCOMPARE(byCode.value(4116), R(1'456));
        QCOMPARE(byCode.value(4141), 4 * 17'712);
        QCOMPARE(byCode.value(4142), R(420));
        QCOMPARE(byCode.value(4149), R(5'000) + 4 * 17'712 + R(420));
        QVERIFY(!byCode.contains(4005)); // nothing in it
    }
};

QTEST_APPLESS_MAIN(PayrollTaxTest)
#include "test_payroll_tax.moc"
