// Payroll analytics over real HTTP: every figure checked against the payslips it comes from, over
// all runs of the period (two runs here, one of them reopened so its voided revision must not
// count), by month and by an explicit range.
#include "Money.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

namespace {
QString tokenOf(const QJsonObject& signedIn) {
    return signedIn.value("tokens").toObject().value("access_token").toString();
}
qint64 centsOf(const QJsonValue& v) {
    return Money::fromJsonOrZero(v).cents();
}
} // namespace

class PayrollAnalyticsServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token, otherToken;
    qint64 pid = 0;
    int serial = 0;
    QList<qint64> runIds;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, path(tail), body, token);
    }
    qint64 employee(const QString& department, int salary, const QString& status = "active") {
        ++serial;
        const auto a = call("POST", "/employees",
                            {{"first_name", "Employee"},
                             {"last_name", QStringLiteral("Number %1").arg(serial)},
                             {"email", QStringLiteral("employee%1@karoo.co.za").arg(serial)},
                             {"phone", "+27821234567"},
                             {"position", "Clerk"},
                             {"department", department},
                             {"hire_date", serial == 1 ? "2026-06-10" : "2025-03-01"},
                             {"salary", salary},
                             {"status", status}});
        return data(a).value("employee").toObject().value("id").toInteger();
    }
    qint64 type(const QString& family, const QJsonObject& body) {
        const QJsonObject d = data(call("POST", "/" + family + "/types", body));
        return d.value("id").toInteger();
    }
    qint64 run(const QString& start, const QString& end, const QString& pay) {
        const qint64 id =
            data(call("POST", "/payroll/runs",
                      {{"pay_period_start", start}, {"pay_period_end", end}, {"payment_date", pay}}))
                .value("run")
                .toObject()
                .value("id")
                .toInteger();
        call("POST", QStringLiteral("/payroll/runs/%1/process").arg(id), {{"send_emails", false}});
        return id;
    }
    QJsonArray liveSlips() {
        QJsonArray out;
        for (qint64 rid : runIds)
            for (const QJsonValue& v :
                 data(call("GET", QStringLiteral("/payslips?run_id=%1&limit=100").arg(rid)))
                     .value("items")
                     .toArray())
                out.append(
                    data(
                        call("GET", QStringLiteral("/payslips/%1").arg(v.toObject().value("id").toInteger())))
                        .value("payslip"));
        return out;
    }
    QJsonObject analytics(const QString& tab, const QString& query) {
        const auto a = call("GET", "/payroll/analytics/" + tab + "?" + query);
        if (a.status != 200) qWarning() << a.raw;
        return data(a);
    }
    // The payslips' own lines of one name: earnings, deductions or employer contributions.
    qint64 lineTotal(const QJsonArray& slips, const QString& section, const QString& name) {
        qint64 total = 0;
        for (const QJsonValue& s : slips) {
            const QJsonArray lines =
                section == "employer" ? s["employer_contributions"]["lines"].toArray() : s[section].toArray();
            for (const QJsonValue& l : lines)
                if (l["name"].toString() == name) total += centsOf(l["amount"]);
        }
        return total;
    }
    static QJsonObject rowNamed(const QJsonArray& rows, const QString& name) {
        for (const QJsonValue& v : rows)
            if (v["name"].toString() == name) return v.toObject();
        return {};
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("payroll@karoo.co.za");
        token = tokenOf(owner);
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        otherToken = tokenOf(server.registerUser("other@karoo.co.za"));
        const qint64 a = employee("Operations", 17500);
        const qint64 b = employee("Operations", 32000);
        employee("Sales", 25000);
        employee("Sales", 40000, "terminated");
        const qint64 housing = type("allowances", {{"name", "Housing"}, {"type", "fixed"}, {"value", 1500}});
        const qint64 union_ = type("deductions", {{"name", "Union fees"}, {"type", "fixed"}, {"value", 120}});
        QVERIFY(housing > 0 && union_ > 0);
        for (qint64 e : {a, b}) {
            QCOMPARE(call("POST", QStringLiteral("/employees/%1/allowances").arg(e),
                          {{"allowance_type_id", housing}})
                         .status,
                     200);
            QCOMPARE(call("POST", QStringLiteral("/employees/%1/deductions").arg(e),
                          {{"deduction_type_id", union_}})
                         .status,
                     200);
        }
        runIds << run("2026-06-01", "2026-06-30", "2026-06-25");
        // Processed, reopened and processed again: the first revision is voided.
        const qint64 second = run("2026-07-01", "2026-07-31", "2026-07-25");
        call("POST", QStringLiteral("/payroll/runs/%1/approve").arg(second));
        QCOMPARE(call("POST", QStringLiteral("/payroll/runs/%1/reopen").arg(second)).status, 200);
        call("POST", QStringLiteral("/payroll/runs/%1/process").arg(second), {{"send_emails", false}});
        runIds << second;
        run("2026-08-01", "2026-08-31", "2026-08-25"); // outside the range below
    }

    void payslipFiguresComeFromThePayslips() {
        const QJsonArray slips = liveSlips();
        QCOMPARE(slips.size(), 6);
        qint64 gross = 0, deductions = 0, net = 0;
        for (const QJsonValue& s : slips) {
            gross += centsOf(s["totals"]["gross"]);
            deductions += centsOf(s["total_deductions"]);
            net += centsOf(s["totals"]["net"]);
        }
        QVERIFY(gross > 0 && net > 0);
        const QJsonObject p = analytics("payslips", "start_date=2026-06-01&end_date=2026-07-31");
        const QJsonObject sum = p.value("summary").toObject();
        QCOMPARE(sum.value("payslip_count").toInt(), 6);
        QCOMPARE(centsOf(sum.value("total_gross")), gross);
        QCOMPARE(centsOf(sum.value("total_deductions")), deductions);
        QCOMPARE(centsOf(sum.value("total_net")), net);
        QCOMPARE(p.value("runs").toArray().size(), 2);
        QCOMPARE(p.value("filters").toObject().value("label").toString(), "1 Jun 2026 – 31 Jul 2026");
        const QJsonObject june = analytics("payslips", "year=2026&month=6");
        QCOMPARE(june.value("summary").toObject().value("payslip_count").toInt(), 3);
        QCOMPARE(june.value("filters").toObject().value("label").toString(), "June 2026");
    }

    void typeFiguresComeFromThePayslips() {
        const QJsonArray slips = liveSlips();
        const QJsonObject allowances = analytics("allowances", "start_date=2026-06-01&end_date=2026-07-31");
        const QJsonObject housing = rowNamed(allowances.value("breakdown").toArray(), "Housing");
        QCOMPARE(housing.value("employee_count").toInt(), 2);
        QCOMPARE(centsOf(housing.value("estimated_monthly_amount")), 300000);
        QCOMPARE(centsOf(housing.value("actual_amount")), lineTotal(slips, "earnings", "Housing"));
        QCOMPARE(centsOf(housing.value("actual_amount")), 600000);
        const QJsonObject deductions = analytics("deductions", "start_date=2026-06-01&end_date=2026-07-31");
        const QJsonArray rows = deductions.value("breakdown").toArray();
        QCOMPARE(centsOf(rowNamed(rows, "Union fees").value("actual_amount")), 4 * 12000);
        QCOMPARE(centsOf(rowNamed(rows, "PAYE").value("actual_amount")),
                 lineTotal(slips, "deductions", "PAYE"));
        qint64 all = 0;
        for (const QJsonValue& s : slips)
            all += centsOf(s["total_deductions"]);
        QCOMPARE(centsOf(deductions.value("summary").toObject().value("actual_amount")), all);
        QCOMPARE(deductions.value("summary").toObject().value("total_assignments").toInt(), 2);
        const QJsonObject contributions =
            analytics("contributions", "start_date=2026-06-01&end_date=2026-07-31");
        QCOMPARE(centsOf(rowNamed(contributions.value("breakdown").toArray(), "UIF (employer)")
                             .value("actual_amount")),
                 lineTotal(slips, "employer", "UIF (employer)"));
    }

    void workforce() {
        const QJsonObject e = analytics("employees", "year=2026&month=6");
        const QJsonObject sum = e.value("summary").toObject();
        QCOMPARE(sum.value("total_employees").toInt(), 4);
        QCOMPARE(sum.value("active_employees").toInt(), 3);
        QCOMPARE(sum.value("terminated_employees").toInt(), 1);
        QCOMPARE(sum.value("hires_in_period").toInt(), 1);
        QCOMPARE(centsOf(sum.value("active_salary_total")), 7450000);
        const QJsonArray departments = e.value("departments").toArray();
        QCOMPARE(departments.size(), 2);
        QCOMPARE(departments.at(0)["department"].toString(), "Operations");
        QCOMPARE(departments.at(0)["employee_count"].toInt(), 2);
        QCOMPARE(centsOf(departments.at(0)["average_salary"]), 2475000);
    }

    void refusals() {
        QCOMPARE(call("GET", "/payroll/analytics/payslips?start_date=2026-07-01&end_date=2026-06-01").status,
                 422);
        QCOMPARE(call("GET", "/payroll/analytics/payslips?month=13").status, 422);
        QCOMPARE(server.call("GET", path("/payroll/analytics/payslips"), {}, otherToken).status, 404);
    }

    // Leave requests that overlap the month, counted whole, by status, type and employee.
    void leaveOfThePeriod() {
        const qint64 unpaid =
            data(server.call(
                     "POST", QStringLiteral("/leave/types?portfolio_id=%1").arg(pid),
                     {{"name", "Unpaid Leave"}, {"code", "UL"}, {"is_paid", false}, {"allow_negative", true}},
                     token))
                .value("id")
                .toInteger();
        QVERIFY(unpaid > 0);
        const QJsonArray people = data(call("GET", "/employees?limit=10")).value("employees").toArray();
        const QString key = QString::number(people.first().toObject().value("id").toInteger());
        const auto ask = [&](const QString& start, const QString& end) {
            const auto a = server.call(
                "POST", QStringLiteral("/employees/%1/leave/requests?portfolio_id=%2").arg(key).arg(pid),
                {{"leave_type_id", unpaid}, {"start_date", start}, {"end_date", end}, {"unit", "day"}},
                token);
            if (a.status >= 300) qWarning() << a.raw;
            return data(a).value("request").toObject().value("id").toInteger();
        };
        const qint64 approved = ask("2026-06-29", "2026-07-01"); // three days, two of them in July
        ask("2026-06-10", "2026-06-11");                         // two days, waiting
        ask("2026-08-03", "2026-08-04");                         // outside June
        QVERIFY(approved > 0);
        QCOMPARE(call("POST", QStringLiteral("/leave/requests/%1/approve").arg(approved)).status, 200);
        const QJsonObject l = analytics("leaves", "year=2026&month=6");
        const QJsonObject sum = l.value("summary").toObject();
        QCOMPARE(sum.value("total_requests").toInt(), 2);
        QCOMPARE(sum.value("approved_count").toInt(), 1);
        QCOMPARE(sum.value("pending_count").toInt(), 1);
        QCOMPARE(sum.value("approved_days").toDouble(), 3.0);
        QCOMPARE(sum.value("pending_days").toDouble(), 2.0);
        const QJsonArray types = l.value("leave_types").toArray();
        QCOMPARE(types.size(), 1);
        QCOMPARE(types.first()["request_count"].toInt(), 2);
        QCOMPARE(types.first()["approved_days"].toDouble(), 3.0);
        const QJsonArray top = l.value("top_employees").toArray();
        QCOMPARE(top.size(), 1);
        QCOMPARE(top.first()["approved_days"].toDouble(), 3.0);
    }
};

QTEST_MAIN(PayrollAnalyticsServiceTest)
#include "test_payroll_analytics_service.moc"
