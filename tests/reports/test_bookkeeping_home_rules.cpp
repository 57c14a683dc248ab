// The bookkeeping home's and the financial overview's rules without a window: the financial year
// a year and start month give, which stored year an update changes, the headline figures and
// their fall-backs, the month rows of a range and the badges of growth.
#include "bookkeeping/BookkeepingHomeFigures.h"
#include "bookkeeping/FinancialOverviewFigures.h"

#include <QtTest>

class BookkeepingHomeRulesTest : public QObject {
    Q_OBJECT
private slots:
    void yearRange_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("March 2025") << 2025 << 3 << "2025-03-01"
                                    << "2026-02-28";
        QTest::newRow("March 2027 ends on a leap day") << 2027 << 3 << "2027-03-01"
                                                       << "2028-02-29";
        QTest::newRow("January is the calendar year") << 2026 << 1 << "2026-01-01"
                                                      << "2026-12-31";
        QTest::newRow("a month past December is December") << 2026 << 14 << "2026-12-01"
                                                           << "2027-11-30";
    }
    void yearRange() {
        QFETCH(int, year);
        QFETCH(int, month);
        const auto r = bookkeeping_home::yearRange(year, month);
        QTEST(r.start.toString(Qt::ISODate), "start");
        QTEST(r.end.toString(Qt::ISODate), "end");
    }

    void yearToUpdate() {
        const auto range = bookkeeping_home::yearRange(2026, 3);
        QCOMPARE(bookkeeping_home::yearToUpdate({QJsonObject{{"financial_year_id", 7}}}, {}, range, 2026), 7);
        const QJsonArray periods = {
            QJsonObject{{"id", 3}, {"start_date", "2024-03-01"}, {"status", "closed"}},
            QJsonObject{{"id", 4}, {"end_date", "2027-02-28"}, {"status", "open"}}};
        QCOMPARE(bookkeeping_home::yearToUpdate({QJsonObject{{"period_name", "2026"}}}, periods, range, 2026),
                 4);
        const QJsonArray open = {QJsonObject{{"id", 9}, {"start_date", "2020-03-01"}, {"status", "OPEN"}}};
        QCOMPARE(bookkeeping_home::yearToUpdate({}, open, range, 2026), 9);
        QCOMPARE(
            bookkeeping_home::yearToUpdate({}, {QJsonObject{{"id", 9}, {"status", "locked"}}}, range, 2026),
            0);
    }

    // The overview's figures when it has them; the accounts' when it reports no income.
    void cardsFallBackOnTheAccounts() {
        const QJsonArray accounts = {
            QJsonObject{{"account_type", "asset"}, {"current_balance", 5000}},
            QJsonObject{{"account_type", "liability"}, {"current_balance", -1200}},
            QJsonObject{{"account_type", "revenue"}, {"current_balance", -3000}},
            QJsonObject{{"account_type", "expense"}, {"current_balance", 800}},
            QJsonObject{{"account_type", "cost_of_sales"}, {"current_balance", 999}}};
        const auto none = bookkeeping_home::cards(
            accounts, QJsonObject{{"income_statement", QJsonObject{{"total_income", 0}}}});
        QCOMPARE(none.revenue.cents(), 300000);
        QCOMPARE(none.expenses.cents(), 80000);
        QCOMPARE(none.netIncome.cents(), 220000);
        QCOMPARE(none.fourthTitle, "Net Worth");
        QCOMPARE(none.fourth.cents(), 380000);
        const auto ledger = bookkeeping_home::cards(
            accounts,
            QJsonObject{{"income_statement",
                         QJsonObject{{"total_income", 100}, {"total_expenses", -40}, {"net_profit", 60}}},
                        {"cash_flow", QJsonObject{{"closing_balance", -10}}}});
        QCOMPARE(ledger.revenue.cents(), 10000);
        QCOMPARE(ledger.expenses.cents(), 4000);
        QCOMPARE(ledger.fourthTitle, "Cash Balance");
        QCOMPARE(ledger.fourth.cents(), -1000);
    }

    // 15 March to 10 May gives March, April and May with their whole months; a missing month is 0.
    void monthRowsOfARange() {
        const QJsonObject overview{
            {"income_statement",
             QJsonObject{{"income_by_month", QJsonObject{{"2026-03", 100}, {"2026-05", 50}}},
                         {"expense_by_month", QJsonObject{{"2026-04", -30}}},
                         {"profit_by_month", QJsonObject{{"2026-03", QJsonObject{{"profit", 100}}}}}}}};
        const auto rows =
            financial_overview::monthRows(overview, {QDate(2026, 3, 15), QDate(2026, 5, 10)}, 2026);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].name, "Mar");
        QCOMPARE(rows[1].income.cents(), 0);
        QCOMPARE(rows[1].expenses.cents(), 3000);
        const auto s = financial_overview::sums(rows);
        QCOMPARE(s.income.cents(), 15000);
        QCOMPARE(financial_overview::margin(s.profit, s.income), "66.7");
        QCOMPARE(financial_overview::margin(s.profit, Money()), "0.0");
        QCOMPARE(financial_overview::monthRows(overview, {QDate(2026, 5, 1), QDate(2026, 3, 1)}, 2026).size(),
                 12);
        const financial_overview::Range cycle{QDate(2026, 3, 1), QDate(2027, 2, 28)};
        QCOMPARE(financial_overview::effective(QDate(2026, 6, 1), QDate(2026, 5, 1), cycle).start,
                 cycle.start);
        QCOMPARE(cycle.label(), "01 Mar 2026 - 28 Feb 2027");
    }

    void growthBadges() {
        QCOMPARE(financial_overview::growthBadge(-5), "-5.0%");
        QVERIFY(financial_overview::goodGrowth("expense_growth", -5));
        QVERIFY(!financial_overview::goodGrowth("income_growth", -5));
        QCOMPARE(financial_overview::growthBadge(12.34), "+12.3%");
        QCOMPARE(financial_overview::growthBadge(0), "");
        QCOMPARE(financial_overview::growthBadge(QJsonValue()), "");
    }

    void cycleSheetDates() {
        const auto r = financial_overview::cycleRange(2027, 3, 1, 2, 31);
        QCOMPARE(r.end, QDate(2028, 2, 29));
        QCOMPARE(financial_overview::cycleRange(2026, 2, 31, 2, 28).start, QDate(2026, 2, 28));
        QCOMPARE(financial_overview::proposedName(3, 2), "Mar to Feb Cycle");
        QCOMPARE(financial_overview::fileName(12, 2025), "financial-overview_12_2025.pdf");
        QCOMPARE(financial_overview::fileName(0, 2025), "financial-overview_portfolio_2025.pdf");
    }
};

QTEST_GUILESS_MAIN(BookkeepingHomeRulesTest)
#include "test_bookkeeping_home_rules.moc"
