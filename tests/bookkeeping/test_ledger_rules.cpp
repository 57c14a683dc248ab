// The chart's codes, template and summary figures, batch rows becoming
// entries, and the transactions CSV, without widgets.
#include "bookkeeping/AccountChart.h"
#include "bookkeeping/BatchRow.h"
#include "bookkeeping/FinancialYear.h"
#include "bookkeeping/TransactionCsv.h"

#include <QJsonArray>
#include <QtTest>

namespace {
QJsonArray accounts(const QString& type, const QStringList& codes) {
    QJsonArray out;
    for (const QString& c : codes)
        out.append(QJsonObject{{"account_type", type}, {"account_code", c}});
    return out;
}
} // namespace

class LedgerRulesTest : public QObject {
    Q_OBJECT
private slots:
    void nextCode_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonArray>("existing");
        QTest::addColumn<QString>("code");
        QTest::newRow("gap") << "asset" << accounts("asset", {"1100", "1101", "1103"}) << "1102";
        QTest::newRow("run") << "asset"
                             << accounts("asset", {"1100", "1101", "1102", "1103", "1104", "1105", "1106"})
                             << "1107";
        QTest::newRow("first gap") << "asset" << accounts("asset", {"1100", "1102"}) << "1101";
        QTest::newRow("none yet") << "expense" << QJsonArray{} << "6100";
        QTest::newRow("other types ignored") << "expense" << accounts("asset", {"6100"}) << "6100";
        QTest::newRow("other prefixes ignored")
            << "expense" << accounts("expense", {"5100", "5101"}) << "6100";
        QStringList full;
        for (int n = 100; n <= 999; ++n)
            full << "6" + QString::number(n);
        QTest::newRow("full run") << "expense" << accounts("expense", full) << "61000";
        QTest::newRow("unknown type") << "other" << QJsonArray{} << "9100";
        QTest::newRow("remainder not digits") << "asset" << accounts("asset", {"1X00", "1100"}) << "1101";
    }
    void nextCode() {
        QFETCH(QString, type);
        QFETCH(QJsonArray, existing);
        QFETCH(QString, code);
        QCOMPARE(account_chart::nextCode(type, existing), code);
    }

    void templateCodes() {
        QCOMPARE(account_chart::templateChart().size(), 40);
        QCOMPARE(account_chart::templateCode(0, true), QString("1100"));
        QCOMPARE(account_chart::templateCode(13, true), QString("3113"));
        QCOMPARE(account_chart::templateCode(17, true), QString("5117"));
        QCOMPARE(account_chart::templateCode(39, true), QString("5139"));
        // cost of sales is its own type, so the one code both screens agree on
        QCOMPARE(account_chart::templateChart().at(17).type, QString("cost_of_sales"));
        QCOMPARE(account_chart::templateCode(17, false), QString("5117"));
        QCOMPARE(account_chart::templateCode(18, false), QString("6118"));
        QCOMPARE(account_chart::templateCode(39, false), QString("6139"));
        QCOMPARE(account_chart::typeText("cost_of_sales"), QString("Cost of sales"));
    }

    void summary() {
        const QJsonArray list{QJsonObject{{"account_type", "asset"}, {"current_balance", 1000}},
                              QJsonObject{{"account_type", "asset"}, {"current_balance", "-200.00"}},
                              QJsonObject{{"account_type", "liability"}, {"current_balance", -300.5}},
                              QJsonObject{{"account_type", "revenue"}, {"current_balance", -5000}},
                              QJsonObject{{"account_type", "expense"}, {"current_balance", 6000.25}},
                              QJsonObject{{"account_type", "cost_of_sales"}},
                              QJsonObject{{"account_type", "other"}, {"current_balance", 99}}};
        const auto s = account_chart::summarise(list);
        QCOMPARE(s.totalAssets.cents(), 80000);
        QCOMPARE(s.totalLiabilities.cents(), 30050);
        QCOMPARE(s.netWorth.cents(), 49950);
        QCOMPARE(s.netIncome.cents(), -100025); // a loss
        QCOMPARE(account_chart::shownBalance(list[3].toObject()).cents(), 500000);
        QCOMPARE(account_chart::shownBalance(list[1].toObject()).cents(), -20000);
    }

    void batchRows_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("problem");
        QTest::newRow("expense") << "expense"
                                 << "100.00"
                                 << "1"
                                 << ""
                                 << "7"
                                 << "";
        QTest::newRow("typed with a comma") << "expense"
                                            << "1 234,50"
                                            << "1"
                                            << ""
                                            << "7"
                                            << "";
        QTest::newRow("zero") << "expense"
                              << "0"
                              << "1"
                              << ""
                              << "7"
                              << "Amount must be > 0";
        QTest::newRow("words") << "expense"
                               << "ten"
                               << "1"
                               << ""
                               << "7"
                               << "Amount must be > 0";
        QTest::newRow("expense without category") << "expense"
                                                  << "5"
                                                  << "1"
                                                  << ""
                                                  << ""
                                                  << "Need paid from & expense category";
        QTest::newRow("income without deposit") << "income"
                                                << "5"
                                                << ""
                                                << ""
                                                << "4"
                                                << "Need deposit to & income category";
        QTest::newRow("transfer to itself") << "transfer"
                                            << "5"
                                            << "1"
                                            << "1"
                                            << ""
                                            << "Need distinct from/to accounts";
    }
    void batchRows() {
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, category);
        QFETCH(QString, problem);
        BatchRow r = BatchRow::fresh();
        r.description = "Row";
        r.type = type;
        r.amount = amount;
        r.fromAccount = from;
        r.toAccount = to;
        r.categoryAccount = category;
        QCOMPARE(r.problem(), problem);
    }

    void rowsBecomeBalancedEntries() {
        BatchRow r = BatchRow::fresh();
        r.description = " Rent March ";
        r.amount = "100.00";
        r.fromAccount = "1";     // Bank Account, paid from
        r.categoryAccount = "7"; // Rent Expense
        QJsonObject body = r.entryBody();
        QCOMPARE(body.value("status").toString(), QString("allocated"));
        QCOMPARE(body.value("description").toString(), QString("Rent March"));
        QJsonArray lines = body.value("entries").toArray();
        QCOMPARE(lines[0].toObject().value("account_id").toInteger(), 7);
        QCOMPARE(lines[0].toObject().value("debit_amount").toDouble(), 100.0);
        QCOMPARE(lines[1].toObject().value("account_id").toInteger(), 1);
        QCOMPARE(lines[1].toObject().value("credit_amount").toDouble(), 100.0);
        r.setType("income");
        QVERIFY(r.fromAccount.isEmpty() && r.categoryAccount.isEmpty());
        r.toAccount = "1";
        r.categoryAccount = "4";
        lines = r.entryBody().value("entries").toArray();
        QCOMPARE(lines[0].toObject().value("account_id").toInteger(), 1);
        QCOMPARE(lines[1].toObject().value("account_id").toInteger(), 4);
        BatchRow other = r.duplicate();
        other.amount = "not money";
        QCOMPARE(batchTotal({r, other, r}).cents(), 20000);
    }

    void csvOpensAsItIs() {
        const QJsonArray rows{QJsonObject{{"id", 12},
                                          {"transaction_date", "2026-03-10T00:00:00Z"},
                                          {"description", "Rent, \"March\""},
                                          {"reference_number", ""},
                                          {"total_debits", 1234.5},
                                          {"total_credits", "1234.50"},
                                          {"status", "allocated"},
                                          {"posted_lines", 2}},
                              QJsonObject{{"id", 13},
                                          {"transaction_date", "2026-03-11"},
                                          {"description", "=HYPERLINK(\"x\")"},
                                          {"reference_number", "R-1"},
                                          {"total_debits", 0.1},
                                          {"total_credits", 0.1},
                                          {"status", "allocated"},
                                          {"posted_lines", 3}}};
        const QByteArray csv = transaction_csv::write(rows);
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(csv.mid(3)).split('\n');
        QCOMPARE(lines[0], QString("ID,Date,Description,Reference,Debits,Credits,Status,Lines"));
        QCOMPARE(lines[1],
                 QString("12,2026-03-10,\"Rent, \"\"March\"\"\",\"\",1234.50,1234.50,\"allocated\",2"));
        QCOMPARE(lines[2],
                 QString("13,2026-03-11,\"'=HYPERLINK(\"\"x\"\")\",\"R-1\",0.10,0.10,\"allocated\",3"));
    }

    void yearCycles_data() {
        QTest::addColumn<QJsonObject>("period");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("range");
        const auto p = [](const char* start, const char* end) {
            return QJsonObject{{"start_date", start}, {"end_date", end}};
        };
        QTest::newRow("a February end stays the 28th in a leap year")
            << p("2024-03-01", "2025-02-28") << 2027 << "01 Mar 2027 - 28 Feb 2028";
        QTest::newRow("the default cycle ends on the 29th")
            << QJsonObject{} << 2027 << "01 Mar 2027 - 29 Feb 2028";
        QTest::newRow("July to June") << p("2023-07-01", "2024-06-30") << 2024 << "01 Jul 2024 - 30 Jun 2025";
        QTest::newRow("31 January to 30 January")
            << p("2025-01-31", "2026-01-30") << 2027 << "31 Jan 2027 - 30 Jan 2028";
        QTest::newRow("calendar year")
            << p("2025-01-01", "2025-12-31") << 2026 << "01 Jan 2026 - 31 Dec 2026";
    }
    void yearCycles() {
        QFETCH(QJsonObject, period);
        QFETCH(int, year);
        QFETCH(QString, range);
        QCOMPARE(financial_year::cycle(year, period).label(), range);
    }

    void yearOfADate() {
        const QJsonObject julyJune{{"start_date", "2023-07-01"}, {"end_date", "2024-06-30"}};
        QCOMPARE(financial_year::yearOf(QDate(2025, 5, 15), julyJune), 2024);
        QCOMPARE(financial_year::yearOf(QDate(2025, 7, 1), julyJune), 2025);
        QCOMPARE(financial_year::yearOf(QDate(2026, 2, 28)), 2025);
        QCOMPARE(financial_year::yearOf(QDate(2026, 3, 1)), 2026);
        // the period holding today wins over the first open one
        const QJsonArray periods{
            QJsonObject{
                {"id", 1}, {"status", "open"}, {"start_date", "2024-07-01"}, {"end_date", "2025-06-30"}},
            QJsonObject{
                {"id", 2}, {"status", "closed"}, {"start_date", "2025-07-01"}, {"end_date", "2026-06-30"}}};
        QCOMPARE(financial_year::choose(periods, QDate(2025, 8, 1)).value("id").toInt(), 2);
        QCOMPARE(financial_year::choose(periods, QDate(2027, 8, 1)).value("id").toInt(), 1);
        QVERIFY(financial_year::choose({}, QDate(2027, 8, 1)).isEmpty());
    }

    void periodMenu() {
        const QDate today(2027, 1, 3);
        const financial_year::Range fy = financial_year::cycle(2026);
        QCOMPARE(financial_year::rangeOf("last-month", today, fy).label(),
                 QString("01 Dec 2026 - 31 Dec 2026"));
        QCOMPARE(financial_year::rangeOf("q3", today, fy).label(), QString("01 Jul 2027 - 30 Sep 2027"));
        QCOMPARE(financial_year::rangeOf("current-financial-year", today, fy).label(),
                 QString("01 Mar 2026 - 28 Feb 2027"));
        QVERIFY(!financial_year::rangeOf("custom", today, fy).start.isValid());
        QCOMPARE(financial_year::periodLabel("q3", today, {}, {}), QString("Q3 2027"));
        QCOMPARE(
            financial_year::periodLabel("current-financial-year", today, fy, {{"period_name", "FY2026"}}),
            QString("FY2026: 01 Mar 2026 - 28 Feb 2027"));
    }
};

QTEST_GUILESS_MAIN(LedgerRulesTest)
#include "test_ledger_rules.moc"
