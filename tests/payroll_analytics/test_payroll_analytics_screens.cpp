// The payroll analytics screen against the real service: the filter (Apply held with one date, the
// range sent in place of the month), the cards showing the service's figures, the ranking rules,
// and a failed load that keeps what was shown. With NORVY_SCREENSHOT_DIR set, saves the screen.
#include "AppHarness.h"
#include "Money.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "payroll/analytics/AnalyticsRules.h"
#include "payroll/analytics/PayrollAnalyticsScreen.h"
#include "service/PayrollAnalyticsOperations.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace steps;

class PayrollAnalyticsScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject payload;
    qint64 pid = 0;

    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail), body,
                           tokenOf(payload));
    }

private slots:
    void queryAndRanking() {
        using payroll_analytics_ops::buildPayrollAnalyticsQuery;
        QCOMPARE(buildPayrollAnalyticsQuery({"2026", "6", "2026-06-01", ""}), "?year=2026&month=6");
        QCOMPARE(buildPayrollAnalyticsQuery({"2026", "6", "2026-06-01", "2026-06-30"}),
                 "?start_date=2026-06-01&end_date=2026-06-30");
        QCOMPARE(buildPayrollAnalyticsQuery({}), "");
        QJsonArray departments;
        for (int i = 0; i < 10; ++i)
            departments.append(
                QJsonObject{{"department", QString::number(i)}, {"total_salary", (i * 7) % 10}});
        const QJsonArray six = analytics_rules::top(departments, [](const QJsonObject& r) {
            return analytics_rules::number(r.value("total_salary"));
        });
        QCOMPARE(six.size(), 6);
        QCOMPARE(six.first()["department"].toString(), "7"); // 49 % 10 = 9
        // An actual of 0 ranks by its estimate.
        const auto amount = [](const QJsonObject& r) {
            const double a = analytics_rules::number(r.value("actual_amount"));
            return a > 0 ? a : analytics_rules::number(r.value("estimated_monthly_amount"));
        };
        const QJsonArray ranked = analytics_rules::top(
            {QJsonObject{{"name", "A"}, {"actual_amount", 300}},
             QJsonObject{{"name", "B"}, {"actual_amount", 0}, {"estimated_monthly_amount", "500"}}},
            amount);
        QCOMPARE(ranked.first()["name"].toString(), "B");
        QCOMPARE(analytics_rules::deductionLoad(0, 120), "0%");
        QCOMPARE(analytics_rules::deductionLoad(1000, 255), "26%");
        QCOMPARE(analytics_rules::number(QJsonValue("abc")), 0.0);
        QCOMPARE(analytics_rules::runName({{"run_id", 4}}, 2), "Run 4");
        QCOMPARE(analytics_rules::runName({}, 2), "Run 2");
    }

    void initTestCase() {
        QVERIFY(server.start());
        payload = server.registerUser("payroll@karoo.co.za", "Str0ng!pass", "Thandi", "Nkosi");
        pid = payload.value("portfolio").toObject().value("id").toInteger();
        for (const auto& [first, salary] : QList<QPair<QString, int>>{{"Sipho", 17500}, {"Naledi", 32000}})
            QCOMPARE(call("POST", "/employees",
                          {{"first_name", first},
                           {"last_name", "Dlamini"},
                           {"email", first.toLower() + "@karoo.co.za"},
                           {"phone", "+27821234567"},
                           {"position", "Technician"},
                           {"department", "Operations"},
                           {"hire_date", "2025-03-01"},
                           {"salary", salary}})
                         .status,
                     201);
        const qint64 run = call("POST", "/payroll/runs",
                                {{"pay_period_start", "2026-06-01"},
                                 {"pay_period_end", "2026-06-30"},
                                 {"payment_date", "2026-06-25"}})
                               .record("run")
                               .value("id")
                               .toInteger();
        QCOMPARE(call("POST", QStringLiteral("/payroll/runs/%1/process").arg(run), {{"send_emails", false}})
                     .status,
                 200);
    }

    void figuresOfTheRange() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/reports/payroll");
        QVERIFY(app.waitSettled());
        auto* s = screen<PayrollAnalyticsScreen>(app);
        QVERIFY(s);
        QVERIFY(waitFor([&] { return s->isReady(); }));
        QCOMPARE(s->tabs()->tabText(3), "Leave");
        s->startDate()->setText("2026-06-01");
        QVERIFY(!s->applyButton()->isEnabled());
        s->endDate()->setText("2026-06-30");
        QVERIFY(s->applyButton()->isEnabled());
        s->applyButton()->click();
        QCOMPARE(s->appliedQuery(), "?start_date=2026-06-01&end_date=2026-06-30");
        const QJsonObject sum =
            call("GET", "/payroll/analytics/payslips?start_date=2026-06-01&end_date=2026-06-30")
                .body["data"]
                .toObject()
                .value("summary")
                .toObject();
        const QString net = Money::fromJsonOrZero(sum.value("total_net")).display();
        QVERIFY(waitFor([&] { return s->figure("payslips", "Net Total") == net; }));
        QCOMPARE(s->figure("payslips", "Payslips"), "2");
        QCOMPARE(s->figure("employees", "Active Employees"), "2");
        QCOMPARE(s->figure("employees", "Active Payroll Cost"), Money::fromCents(4950000).display());
        QCOMPARE(s->periodBadge()->text(), "1 Jun 2026 – 30 Jun 2026");
        QCOMPARE(s->table("runs")->records().size(), 1);
        QCOMPARE(s->figure("leaves", "Requests"), "0");
        s->tabs()->setCurrentIndex(5);
        save(s, "payroll-analytics-payslips");
        s->tabs()->setCurrentIndex(0);
        save(s, "payroll-analytics-employees");

        server.stop();
        s->applyButton()->click();
        QVERIFY(waitFor([&] { return !s->banners()->error().isEmpty(); }));
        QCOMPARE(s->figure("payslips", "Net Total"), net); // what was shown stays
    }
};

QTEST_MAIN(PayrollAnalyticsScreensTest)
#include "test_payroll_analytics_screens.moc"
