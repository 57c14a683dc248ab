// Payroll types and their assignment over real HTTP: the valuation rule as a table (fixed,
// percentage of basic, percentage of gross, overrides, half-up rounding), the type rules, the
// statutory types present and protected, a used type deactivated rather than deleted, leave types,
// and isolation between portfolios.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

class PayTypeServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token, otherToken;
    qint64 pid = 0, otherPid = 0;
    int serial = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, path(tail), body, token);
    }
    qint64 employee(double salary) {
        ++serial;
        const auto a = call("POST", "/employees",
                            {{"first_name", "Palesa"},
                             {"last_name", QStringLiteral("Dube %1").arg(serial)},
                             {"email", QStringLiteral("palesa%1@karoo.co.za").arg(serial)},
                             {"phone", "+27825550199"},
                             {"position", "Analyst"},
                             {"department", "Finance"},
                             {"hire_date", "2026-03-01"},
                             {"salary", salary}});
        return data(a).value("employee").toObject().value("id").toInteger();
    }
    qint64 type(const QString& family, const QJsonObject& body) {
        const auto a = call("POST", "/" + family + "/types", body);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("id").toInteger();
    }
    QJsonArray types(const QString& family) {
        return data(call("GET", "/" + family + "/types")).value("items").toArray();
    }
    QJsonObject named(const QJsonArray& list, const QString& name) {
        for (const QJsonValue& v : list)
            if (v.toObject().value("name").toString() == name) return v.toObject();
        return {};
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject o = server.registerUser("types@karoo.co.za");
        token = o.value("tokens").toObject().value("access_token").toString();
        pid = o.value("portfolio").toObject().value("id").toInteger();
        const QJsonObject other = server.registerUser("types-other@example.co.za");
        otherToken = other.value("tokens").toObject().value("access_token").toString();
        otherPid = other.value("portfolio").toObject().value("id").toInteger();
    }

    void statutory_types_exist_and_are_protected() {
        const QJsonArray deductions = types("deductions");
        const QJsonObject paye = named(deductions, "PAYE"), uif = named(deductions, "UIF (employee)");
        QCOMPARE(paye.value("statutory").toString(), "paye");
        QCOMPARE(paye.value("calculation").toString(), "computed");
        QCOMPARE(uif.value("value").toDouble(), 1.0);
        const QJsonArray employer = types("employer-contributions");
        QVERIFY(!named(employer, "UIF (employer)").isEmpty());
        QVERIFY(!named(employer, "SDL").isEmpty());
        QCOMPARE(types("deductions").size(), deductions.size()); // made once
        const QString payePath = "/deductions/types/" + QString::number(paye.value("id").toInteger());
        QCOMPARE(call("DELETE", payePath).status, 422);
        auto r = call("PATCH", payePath, {{"type", "fixed"}, {"value", 500}});
        QCOMPARE(r.status, 422);
        QVERIFY(r.body.value("errors").toObject().contains("type"));
        // Its description may change; it may be assigned, without a value of its own.
        QCOMPARE(call("PATCH", payePath, {{"description", "Employees' tax"}}).status, 200);
        const qint64 e = employee(30000);
        const QString lines = QStringLiteral("/employees/%1/deductions").arg(e);
        QCOMPARE(call("POST", lines, {{"deduction_type_id", paye.value("id")}, {"value", 100}}).status, 422);
        QCOMPARE(call("POST", lines, {{"deduction_type_id", paye.value("id")}}).status, 200);
        const QJsonObject line = data(call("GET", lines)).value("items").toArray().first().toObject();
        QVERIFY(line.value("amount").isNull()); // the payroll run computes it
        QCOMPARE(call("POST", lines, {{"deduction_type_id", uif.value("id")}}).status, 200);
        for (const QJsonValue& l : data(call("GET", lines)).value("items").toArray())
            QVERIFY(l.toObject().value("amount").isNull()); // UIF stops at its ceiling: the run's to work out
        // Another portfolio has its own.
        QCOMPARE(server
                     .call("DELETE", QStringLiteral("/portfolios/%1%2").arg(otherPid).arg(payePath), {},
                           otherToken)
                     .status,
                 404);
    }

    void type_rules_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        QTest::newRow("percent of exactly 100")
            << QJsonObject{{"name", "All"}, {"type", "percent"}, {"value", 100}, {"basis", "basic"}} << 201
            << "";
        QTest::newRow("percent over 100")
            << QJsonObject{{"name", "Over"}, {"type", "percent"}, {"value", 100.01}, {"basis", "basic"}}
            << 422 << "value";
        QTest::newRow("negative fixed")
            << QJsonObject{{"name", "Neg"}, {"type", "fixed"}, {"value", -1}} << 422 << "value";
        QTest::newRow("negative percent")
            << QJsonObject{{"name", "Neg"}, {"type", "percent"}, {"value", -0.5}} << 422 << "value";
        QTest::newRow("fixed with three decimals")
            << QJsonObject{{"name", "Cents"}, {"type", "fixed"}, {"value", "1.005"}} << 422 << "value";
        QTest::newRow("fixed typed the South African way") << QJsonObject{{"name", "Loan"},
                                                                          {"type", "fixed"},
                                                                          {"value", "1 250,50"},
                                                                          {"statutory", "loan_repayment"}}
                                                           << 201 << "";
        QTest::newRow("empty value counts as 0")
            << QJsonObject{{"name", "Zero"}, {"type", "fixed"}} << 201 << "";
        QTest::newRow("no name") << QJsonObject{{"type", "fixed"}, {"value", 5}} << 422 << "name";
        QTest::newRow("unknown type")
            << QJsonObject{{"name", "X"}, {"type", "sliding"}, {"value", 5}} << 422 << "type";
        QTest::newRow("wider basis only for employers")
            << QJsonObject{{"name", "X"}, {"type", "percent"}, {"value", 5}, {"basis", "all"}} << 422
            << "basis";
        QTest::newRow("unknown meaning")
            << QJsonObject{{"name", "X"}, {"type", "fixed"}, {"value", 5}, {"statutory", "paye"}} << 422
            << "statutory";
    }
    void type_rules() {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, field);
        const auto a = call("POST", "/deductions/types", body);
        QVERIFY2(a.status == status, a.raw.constData());
        if (!field.isEmpty()) QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw.constData());
    }

    void valuation_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QJsonObject>("typeBody");
        QTest::addColumn<QJsonObject>("assignment");
        QTest::addColumn<double>("amount");
        // Basic R 20 000,00; a fixed allowance of R 1 500,05 makes the gross R 21 500,05.
        QTest::newRow("fixed") << "deductions" << QJsonObject{{"type", "fixed"}, {"value", 350}}
                               << QJsonObject{} << 350.0;
        QTest::newRow("percent of basic")
            << "deductions" << QJsonObject{{"type", "percent"}, {"value", 7.5}, {"basis", "basic"}}
            << QJsonObject{} << 1500.0;
        QTest::newRow("percent of gross")
            << "deductions" << QJsonObject{{"type", "percent"}, {"value", 7.5}, {"basis", "gross"}}
            << QJsonObject{} << 1612.5; // 1 612,50375
        QTest::newRow("value overridden")
            << "deductions" << QJsonObject{{"type", "percent"}, {"value", 7.5}, {"basis", "basic"}}
            << QJsonObject{{"value", 10}} << 2000.0;
        QTest::newRow("type overridden") << "allowances" << QJsonObject{{"type", "percent"}, {"value", 5}}
                                         << QJsonObject{{"type", "fixed"}, {"value", "800,00"}} << 800.0;
        // 0.01 % of R 21 500,05 is R 2,150005: down to R 2,15; 10 % is R 2 150,005: up to R 2 150,01.
        QTest::newRow("below half a cent goes down")
            << "deductions" << QJsonObject{{"type", "percent"}, {"value", 0.01}, {"basis", "gross"}}
            << QJsonObject{} << 2.15;
        QTest::newRow("half a cent goes up")
            << "employer-contributions" << QJsonObject{{"type", "percent"}, {"value", 10}, {"basis", "gross"}}
            << QJsonObject{} << 2150.01;
        QTest::newRow("percent of all earnings")
            << "employer-contributions" << QJsonObject{{"type", "percent"}, {"value", 10}, {"basis", "all"}}
            << QJsonObject{} << 2150.01;
        QTest::newRow("percent of the allowances")
            << "employer-contributions"
            << QJsonObject{{"type", "percent"}, {"value", 10}, {"basis", "allowances"}} << QJsonObject{}
            << 150.01;
        // Commissions are known only to the payroll run: no amount before it (-1 here).
        QTest::newRow("percent of commissions")
            << "employer-contributions"
            << QJsonObject{{"type", "percent"}, {"value", 10}, {"basis", "commissions"}} << QJsonObject{}
            << -1.0;
        QTest::newRow("blank override keeps the default")
            << "deductions" << QJsonObject{{"type", "fixed"}, {"value", 120}} << QJsonObject{{"value", ""}}
            << 120.0;
    }
    void valuation() {
        QFETCH(QString, family);
        QFETCH(QJsonObject, typeBody);
        QFETCH(QJsonObject, assignment);
        QFETCH(double, amount);
        const qint64 e = employee(20000);
        const qint64 housing = type(
            "allowances",
            {{"name", QStringLiteral("Housing %1").arg(serial)}, {"type", "fixed"}, {"value", "1 500,05"}});
        QCOMPARE(
            call("POST", QStringLiteral("/employees/%1/allowances").arg(e), {{"allowance_type_id", housing}})
                .status,
            200);
        typeBody.insert("name", QStringLiteral("Line %1").arg(serial));
        const qint64 t = type(family, typeBody);
        QVERIFY(t > 0);
        QJsonObject body = assignment;
        ServerFixture::Answer a;
        if (family == "employer-contributions") {
            body.insert("employee_id", e);
            body.insert("type_id", t);
            a = call("POST", "/employer-contributions/assign", body);
        } else {
            body.insert(family == "deductions" ? "deduction_type_id" : "allowance_type_id", t);
            a = call("POST", QStringLiteral("/employees/%1/%2").arg(e).arg(family), body);
        }
        QVERIFY2(a.status == 200, a.raw.constData());
        const QString list = family == "employer-contributions"
                                 ? QStringLiteral("/employer-contributions/employee/%1").arg(e)
                                 : QStringLiteral("/employees/%1/%2").arg(e).arg(family);
        const QJsonObject reply = data(call("GET", list));
        QCOMPARE(reply.value("figures").toObject().value("basic_salary").toDouble(), 20000.0);
        QCOMPARE(reply.value("figures").toObject().value("gross_pay").toDouble(),
                 family == "allowances" ? 21500.05 + amount : 21500.05);
        for (const QJsonValue& v : reply.value("items").toArray())
            if (v.toObject().value("type_id").toInteger() == t) {
                if (amount < 0)
                    QVERIFY(v.toObject().value("amount").isNull());
                else
                    QCOMPARE(v.toObject().value("amount").toDouble(), amount);
                return;
            }
        QFAIL("the assignment is not listed");
    }

    void overrides_are_checked() {
        const qint64 e = employee(10000);
        const qint64 t =
            type("deductions",
                 {{"name", "Pension"}, {"type", "percent"}, {"value", 7.5}, {"statutory", "pension"}});
        const QString lines = QStringLiteral("/employees/%1/deductions").arg(e);
        for (const QJsonValue& bad : {QJsonValue(-1), QJsonValue(100.5), QJsonValue("seven")}) {
            const auto a = call("POST", lines, {{"deduction_type_id", t}, {"value", bad}});
            QVERIFY2(a.status == 422 && a.body.value("errors").toObject().contains("value"),
                     a.raw.constData());
        }
        // A list replaces the whole list, in one go or not at all.
        const qint64 medical =
            type("deductions", {{"name", "Medical aid"}, {"type", "fixed"}, {"value", 1800}});
        QCOMPARE(call("PATCH", lines,
                      {{"items", QJsonArray{QJsonObject{{"deduction_type_id", t}},
                                            QJsonObject{{"deduction_type_id", medical}}}}})
                     .status,
                 200);
        QCOMPARE(data(call("GET", lines)).value("items").toArray().size(), 2);
        auto r = call("PATCH", lines,
                      {{"items", QJsonArray{QJsonObject{{"deduction_type_id", t}},
                                            QJsonObject{{"deduction_type_id", medical}, {"value", -5}}}}});
        QCOMPARE(r.status, 422);
        QVERIFY(r.body.value("errors").toObject().contains("items.1.value"));
        QCOMPARE(data(call("GET", lines)).value("items").toArray().size(), 2);
        // Removing by the type's id; the employee key works as in every path.
        QCOMPARE(call("DELETE", QStringLiteral("%1/%2").arg(lines).arg(medical)).status, 200);
        QCOMPARE(call("DELETE", QStringLiteral("%1/%2").arg(lines).arg(medical)).status, 404);
        // Another portfolio's type cannot be assigned here.
        const auto foreign =
            server.call("POST", QStringLiteral("/portfolios/%1/deductions/types").arg(otherPid),
                        {{"name", "Theirs"}, {"type", "fixed"}, {"value", 1}}, otherToken);
        QCOMPARE(call("POST", lines, {{"deduction_type_id", data(foreign).value("id")}}).status, 404);
        QCOMPARE(
            server.call("GET", QStringLiteral("/portfolios/%1%2").arg(otherPid).arg(lines), {}, otherToken)
                .status,
            404);
    }

    void a_used_type_is_deactivated_not_deleted() {
        const qint64 used = type("allowances", {{"name", "Travel"},
                                                {"type", "fixed"},
                                                {"value", 2500},
                                                {"statutory", "travel_allowance"},
                                                {"taxable_share_percent", 80}});
        const qint64 unused = type("allowances", {{"name", "Phone"}, {"type", "fixed"}, {"value", 300}});
        const qint64 e = employee(15000);
        QCOMPARE(
            call("POST", QStringLiteral("/employees/%1/allowances").arg(e), {{"allowance_type_id", used}})
                .status,
            200);
        auto r = call("DELETE", QStringLiteral("/allowances/types/%1").arg(used));
        QCOMPARE(r.status, 200);
        QCOMPARE(data(r).value("deactivated").toBool(), true);
        const QJsonObject kept = named(types("allowances"), "Travel");
        QCOMPARE(kept.value("is_active").toBool(), false);
        QCOMPARE(kept.value("taxable_share_percent").toDouble(), 80.0);
        // An inactive type is not assigned anew.
        QCOMPARE(call("POST", QStringLiteral("/employees/%1/allowances").arg(employee(15000)),
                      {{"allowance_type_id", used}})
                     .status,
                 422);
        r = call("DELETE", QStringLiteral("/allowances/types/%1").arg(unused));
        QCOMPARE(data(r).value("deleted").toBool(), true);
        QVERIFY(named(types("allowances"), "Phone").isEmpty());
    }

    void employer_contributions_page_and_search() {
        for (int i = 0; i < 3; ++i)
            type("employer-contributions", {{"name", QStringLiteral("Pension match %1").arg(i)},
                                            {"type", "percent"},
                                            {"value", 5},
                                            {"basis", "all"}});
        const QJsonObject page =
            data(call("GET", "/employer-contributions/types?search=MATCH&limit=2&page=2"));
        QCOMPARE(page.value("items").toArray().size(), 1);
        QCOMPARE(page.value("pagination").toObject().value("total").toInt(), 3);
        QCOMPARE(page.value("pagination").toObject().value("pages").toInt(), 2);
        const qint64 e = employee(12000);
        QCOMPARE(call("POST", "/employer-contributions/unassign", {{"employee_id", e}, {"type_id", 999999}})
                     .status,
                 404);
        QCOMPARE(call("POST", "/employer-contributions/assign", {{"employee_id", 0}, {"type_id", 1}}).status,
                 422);
    }

    void employee_report() {
        const auto dep = call("POST", "/payroll/config/departments",
                              {{"name", "Risk"},
                               {"code", "RSK"},
                               {"recommendation_notes", "Hire two analysts by June."},
                               {"salary_min", 20000},
                               {"salary_max", 30000}});
        const qint64 e = employee(35000);
        call("PATCH", QStringLiteral("/employees/%1").arg(e),
             {{"department_config_id", data(dep).value("id")}});
        const qint64 match =
            type("employer-contributions", {{"name", "Risk match"}, {"type", "fixed"}, {"value", 900}});
        QCOMPARE(
            call("POST", "/employer-contributions/assign", {{"employee_id", e}, {"type_id", match}}).status,
            200);
        const QString report = QStringLiteral("/payroll/analytics/employees/%1").arg(e);
        auto r = call("GET", report + "?start_date=2026-03-01&end_date=2026-03-31");
        QVERIFY2(r.status == 200, r.raw.constData());
        const QJsonObject d = data(r);
        QCOMPARE(d.value("payroll_configuration")
                     .toObject()
                     .value("department")
                     .toObject()
                     .value("code")
                     .toString(),
                 "RSK");
        QCOMPARE(d.value("salary_band").toObject().value("position_in_band").toString(), "above");
        QCOMPARE(d.value("recommendation_notes").toArray().first().toObject().value("text").toString(),
                 "Hire two analysts by June.");
        QCOMPARE(d.value("contributions").toObject().value("estimated_monthly_amount").toDouble(), 900.0);
        QCOMPARE(d.value("filters").toObject().value("label").toString(), "1 Mar 2026 – 31 Mar 2026");
        // No payslips in the range: the figures read from the runs are a true nought, not a gap.
        const QJsonObject paid = d.value("payroll_summary").toObject();
        QCOMPARE(paid.value("payslip_count").toInt(-1), 0);
        QCOMPARE(paid.value("total_gross").toDouble(-1), 0.0);
        QCOMPARE(paid.value("total_net").toDouble(-1), 0.0);
        QCOMPARE(call("GET", report + "?start_date=2026-04-01&end_date=2026-03-01").status, 422);
        QCOMPARE(call("GET", report + "?start_date=someday").status, 422);
        QCOMPARE(
            server.call("GET", QStringLiteral("/portfolios/%1%2").arg(otherPid).arg(report), {}, otherToken)
                .status,
            404);
        QCOMPARE(server.call("GET", path(report), {}, otherToken).status, 404);
    }

    void leave_types() {
        const QString q = QStringLiteral("?portfolio_id=%1").arg(pid);
        auto r = server.call("POST", "/leave/types",
                             {{"portfolio_id", pid},
                              {"name", "Sick Leave"},
                              {"code", "sl"},
                              {"days_per_year", 30},
                              {"accrual_method", "annual"}},
                             token);
        QVERIFY2(r.status == 201, r.raw.constData());
        QJsonObject sick = data(r).value("leave_type").toObject();
        QCOMPARE(sick.value("code").toString(), "SL");
        QCOMPARE(sick.value("cycle_months").toInt(), 36); // sick leave runs over three years
        QCOMPARE(sick.value("is_paid").toBool(), true);
        r = server.call("POST", "/leave/types",
                        {{"portfolio_id", pid},
                         {"name", "Unpaid leave"},
                         {"code", "UNPAID"},
                         {"accrual_method", "weekly"}},
                        token);
        QCOMPARE(r.status, 422);
        r = server.call("POST", "/leave/types",
                        {{"portfolio_id", pid}, {"name", "Unpaid leave"}, {"code", "UNPAID"}}, token);
        QCOMPARE(data(r).value("leave_type").toObject().value("is_paid").toBool(), false);
        r = server.call("POST", "/leave/types",
                        {{"portfolio_id", pid},
                         {"name", "Annual"},
                         {"code", "AL"},
                         {"days_per_year", 15},
                         {"accrual_method", "monthly"},
                         {"accrual_rate", 1.25},
                         {"carry_over_limit", 5}},
                        token);
        const QJsonObject annual = data(r).value("leave_type").toObject();
        QCOMPARE(annual.value("cycle_months").toInt(), 12);
        QCOMPARE(annual.value("accrual_rate").toDouble(), 1.25);
        QCOMPARE(annual.value("carry_forward_limit").toDouble(), 5.0);
        QCOMPARE(data(server.call("GET", "/leave/types" + q, {}, token)).value("items").toArray().size(), 3);
        // Another portfolio's member gets nothing, with its id or without.
        QCOMPARE(server.call("GET", "/leave/types" + q, {}, otherToken).status, 404);
        const QString one = QStringLiteral("/leave/types/%1%2").arg(annual.value("id").toInteger()).arg(q);
        QCOMPARE(server.call("DELETE", one, {}, otherToken).status, 404);
        QCOMPARE(server
                     .call("DELETE",
                           QStringLiteral("/leave/types/%1?portfolio_id=%2")
                               .arg(annual.value("id").toInteger())
                               .arg(otherPid),
                           {}, otherToken)
                     .status,
                 404);
        QCOMPARE(server.call("DELETE", one, {}, token).status, 200);
        QCOMPARE(data(server.call("GET", "/leave/types" + q, {}, token)).value("items").toArray().size(), 2);
    }
};

QTEST_GUILESS_MAIN(PayTypeServiceTest)
#include "test_pay_type_service.moc"
