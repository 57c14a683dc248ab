// The start screen's reading of the summary: which months the chart shows,
// pending counts and amounts derived from the rest, the activity feed's order,
// the short amounts of the chart's axis and the profile's completeness.
#include "dashboard/DashboardRules.h"

#include <QJsonDocument>
#include <QtTest>

using namespace dashboard_rules;

namespace {
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}
QStringList revenues(const QList<ChartRow>& rows) {
    QStringList out;
    for (const ChartRow& r : rows)
        out << r.revenue.plain();
    return out;
}
} // namespace

class DashboardRulesTest : public QObject {
    Q_OBJECT
private slots:
    void chartRows_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("firstPeriod");
        QTest::addColumn<QStringList>("values");
        const QStringList zeros(12, "0.00");
        QStringList paidMarch = zeros;
        paidMarch[2] = "1500.50";
        QTest::newRow("payments of this year come first")
            << R"({"payments":{"by_month_current_year":{"3":"1500.50","13":"9"}},"revenue":{"by_month":[{"month":"2024-01","revenue":5}]}})"
            << "2026-01" << paidMarch;
        QStringList latest = zeros;
        latest[1] = "30.00"; // 10 + 20 in February 2025
        latest[11] = "7.00";
        QTest::newRow("only the latest year of by_month")
            << R"({"revenue":{"by_month":[{"month":"2024-02","revenue":99},{"month":"2025-02","revenue":"10"},{"month":"2025-02","amount":20},{"month":"2025-12","revenue":7}]}})"
            << "2025-01" << latest;
        QTest::newRow("ready rows unchanged")
            << R"({"trend":{"revenue":[{"month":"Q1","revenue":100,"target":120},{"month":"Q2","revenue":80}]}})"
            << "Q1" << QStringList{"100.00", "80.00"};
        QTest::newRow("nothing: twelve empty months") << "{}"
                                                      << "2026-01" << zeros;
    }
    void chartRows() {
        QFETCH(QString, summary);
        QFETCH(QString, firstPeriod);
        QFETCH(QStringList, values);
        const QList<ChartRow> rows = dashboard_rules::chartRows(json(summary.toUtf8()), QDate(2026, 12, 15));
        QCOMPARE(revenues(rows), values);
        QCOMPARE(rows.first().period, firstPeriod);
        QCOMPARE(hasTargets(rows), summary.contains("target"));
    }

    void invoiceHealth_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QList<qint64>>("counts"); // paid, pending, overdue
        QTest::addColumn<QStringList>("amounts");  // paid, pending, overdue
        QTest::addColumn<int>("share");
        QTest::newRow("10 invoices, 6 paid, 3 overdue: 1 pending")
            << R"({"totals":{"invoices":10},"invoices":{"by_status":{"paid":{"count":6},"overdue":{"count":3}}},
                  "financials":{"paid_total":"600","outstanding_total":"400","overdue_amount":"300"}})"
            << QList<qint64>{6, 1, 3} << QStringList{"600.00", "100.00", "300.00"} << 60;
        QTest::newRow("no invoice total: nothing pending")
            << R"({"invoices":{"by_status":{"paid":{"count":6},"overdue":{"count":3}}}})"
            << QList<qint64>{6, 0, 3} << QStringList{"0.00", "0.00", "0.00"} << 0;
        QTest::newRow("overdue beyond outstanding: pending 0")
            << R"({"financials":{"outstanding_total":5000,"overdue_amount":7000}})" << QList<qint64>{0, 0, 0}
            << QStringList{"0.00", "0.00", "7000.00"} << 0;
        QTest::newRow("amounts of the status entries stand in")
            << R"({"invoices":{"by_status":{"paid":{"count":1,"amount":"250.00"},"overdue":{"count":1,"amount":"750.00"}}}})"
            << QList<qint64>{1, 0, 1} << QStringList{"250.00", "0.00", "750.00"} << 25;
    }
    void invoiceHealth() {
        QFETCH(QString, summary);
        QFETCH(QList<qint64>, counts);
        QFETCH(QStringList, amounts);
        QFETCH(int, share);
        const InvoiceHealth h = dashboard_rules::invoiceHealth(json(summary.toUtf8()));
        QCOMPARE((QList<qint64>{h.paidCount, h.pendingCount, h.overdueCount}), counts);
        QCOMPARE((QStringList{h.paid.plain(), h.pending.plain(), h.overdue.plain()}), amounts);
        QCOMPARE(h.paidShare, share);
    }

    void headlineFallbacks() {
        Headline h = headline(json(R"({"totals":{"clients":7,"projects":2},"tasks":{"total":5,"completed":9},
                                      "financials":{"billed_total":"0.50","paid_total":"3"}})"));
        QCOMPARE(h.activeClients, 7);
        QCOMPARE(h.activeProjects, 2);
        QCOMPARE(h.openTasks, 0);      // 5 − 9, not below 0
        QCOMPARE(h.paidOfBilled, 100); // the divisor is never below R 1, the bar never beyond 100
        h = headline(json(
            R"({"clients":{"active_90d":3,"new_30d":1},"totals":{"clients":7},"tasks":{"pending":4,"total":9,"overdue":2},
                             "financials":{"billed_total":"5520.00","paid_total":"1470.00"}})"));
        QCOMPARE((QList<qint64>{h.activeClients, h.newClients, h.openTasks, h.overdueTasks}),
                 (QList<qint64>{3, 1, 4, 2}));
        QCOMPARE(h.paidOfBilled, 27); // 1470 ÷ 5520 = 26.6 %
    }

    // Newest first across the four lists, six at most; a payment without its
    // date counts from when it was recorded; unreadable times go last.
    void activityFeed() {
        const QJsonObject summary = json(R"({"recent":{
            "invoices":[{"invoice_number":"INV-00007","status":"overdue","created_at":"2026-12-10T08:00:00.000Z"},
                        {"invoice_number":"INV-00006","status":"paid","created_at":"2026-12-01 09:30:00"},
                        {"invoice_number":"INV-00005","status":"sent","created_at":"not a time"}],
            "payments":[{"amount":"1500.40","invoice_number":"INV-00006","created_at":"2026-12-12T10:00:00Z"},
                        {"amount":"99.50","invoice_number":"INV-00004","payment_date":"2026-11-30","created_at":"2026-12-14T10:00:00Z"}],
            "tasks":[{"title":"Send VAT201","status":"completed","due_date":"2026-12-11"}],
            "clients":[{"first_name":"Sipho","last_name":"Dlamini","created_at":"2026-12-13T07:00:00Z"}]}})");
        const QList<Activity> feed = activity(summary, "ZAR");
        QStringList texts, tones;
        for (const Activity& a : feed) {
            texts << a.text;
            tones << a.tone;
        }
        QCOMPARE(texts, (QStringList{"New client Sipho Dlamini", "Payment R\u00a01\u00a0500 for INV-00006",
                                     "Task Send VAT201 completed", "Invoice INV-00007 overdue",
                                     "Invoice INV-00006 paid", "Payment R\u00a0100 for INV-00004"}));
        QCOMPARE(tones, (QStringList{"info", "good", "good", "warn", "good", "good"}));
    }

    void times() {
        QCOMPARE(readTime("2026-12-01 09:30:00"), QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
        QVERIFY(readTime("2026-12-01T09:30:00.000Z").isValid());
        QVERIFY(!readTime("yesterday").isValid());
        QCOMPARE(shownTime(""), QString("—"));
        QCOMPARE(shownTime("2026-12-01 09:30:00"), QString("1 Dec 2026, 09:30"));
    }

    void compactAmounts_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("shown");
        QTest::newRow("under a thousand") << qint64(95049) << "R 950";
        QTest::newRow("thousands, one decimal") << qint64(1250000) << "R 12,5K";
        QTest::newRow("a round thousand") << qint64(2000000) << "R 20K";
        QTest::newRow("millions") << qint64(123456789) << "R 1,2M";
        QTest::newRow("rounds up into the next unit's form") << qint64(99999900) << "R 1000K";
        QTest::newRow("below zero") << qint64(-350000) << "-R 3,5K";
        QTest::newRow("zero") << qint64(0) << "R 0";
    }
    void compactAmounts() {
        QFETCH(qint64, cents);
        QFETCH(QString, shown);
        QCOMPARE(compactRand(Money::fromCents(cents)), shown);
    }

    void completeness_data() {
        QTest::addColumn<QStringList>("empty"); // fields left empty of the 19
        QTest::addColumn<int>("progress");
        QTest::addColumn<bool>("panel");
        QTest::newRow("all but the e-mail: 95 %, shown") << QStringList{"email"} << 95 << true;
        QTest::newRow("essentials there, no logo: hidden") << QStringList{"logo_url"} << 95 << false;
        QTest::newRow("blank text is empty") << QStringList{"trading_name:   "} << 95 << true;
        QTest::newRow("complete") << QStringList{} << 100 << false;
    }
    void completeness() {
        QFETCH(QStringList, empty);
        QFETCH(int, progress);
        QFETCH(bool, panel);
        QJsonObject p;
        for (const char* f :
             {"trading_name", "industry", "email", "company_type", "registration_number", "tax_number",
              "registration_date", "phone_number", "website_url", "address_street", "address_city",
              "address_province", "address_postal_code", "address_country", "timezone", "logo_url",
              "color_primary", "color_secondary", "color_tertiary"})
            p.insert(f, "filled");
        for (const QString& e : empty) {
            if (e.contains(':'))
                p.insert(e.section(':', 0, 0), e.section(':', 1));
            else
                p.remove(e);
        }
        const Completeness c = dashboard_rules::completeness(p);
        QCOMPARE(c.total, 19);
        QCOMPARE(c.progress, progress);
        QCOMPARE(c.essentialMissing, panel);
        QCOMPARE(c.missing.size(), empty.size());
    }
};

QTEST_GUILESS_MAIN(DashboardRulesTest)
#include "test_dashboard_rules.moc"
