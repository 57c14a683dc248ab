// Leave and variable pay over real HTTP: requests counted in working days with public holidays
// left out, refused beyond the balance (naming it) and when they overlap; decided once; cancelling
// approved leave gives its days back; approved unpaid leave deducted on the next payslip to the
// cent; overtime and commissions changed, deleted, summed and, once a run holds them, locked; the
// team calendar and its iCalendar file; another portfolio's user seeing nothing.
#include "Money.h"
#include "RawHttp.h"
#include "ServerFixture.h"
#include "payroll/runs/PayslipDocument.h"

#include <QJsonArray>
#include <QtTest>

namespace {
QString tokenOf(const QJsonObject& signedIn) {
    return signedIn.value("tokens").toObject().value("access_token").toString();
}
QJsonObject data(const ServerFixture::Answer& a) {
    return a.body.value("data").toObject();
}
} // namespace

class LeaveServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token, otherToken;
    qint64 pid = 0, otherPid = 0, annual = 0, unpaid = 0, parental = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, path(tail), body, token);
    }
    // An employee's leave, under the portfolio named in the query.
    ServerFixture::Answer leave(const QString& method, const QString& key, const QString& tail,
                                const QJsonObject& body = {}) {
        const QString joined = tail.contains('?') ? tail + "&" : tail + "?";
        return server.call(method,
                           QStringLiteral("/employees/%1/leave/%2portfolio_id=%3").arg(key, joined).arg(pid),
                           body, token);
    }
    qint64 type(const QJsonObject& body) {
        const auto a =
            server.call("POST", QStringLiteral("/leave/types?portfolio_id=%1").arg(pid), body, token);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("id").toInteger();
    }
    void employee(const QString& code, const QString& hired, double salary) {
        const auto a = call("POST", "/employees",
                            {{"employee_id", code},
                             {"first_name", "Nomsa"},
                             {"last_name", "Dlamini " + code},
                             {"email", code.toLower() + "@mthembu.co.za"},
                             {"phone", "+27215551234"},
                             {"position", "Plumber"},
                             {"department", "Installations"},
                             {"hire_date", hired},
                             {"salary", salary}});
        QVERIFY2(a.status == 201, a.raw.constData());
    }
    ServerFixture::Answer request(const QString& key, qint64 typeId, const QString& start, const QString& end,
                                  const QJsonObject& more = {}) {
        QJsonObject body{
            {"leave_type_id", typeId}, {"start_date", start}, {"end_date", end}, {"unit", "day"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            body.insert(it.key(), it.value());
        return leave("POST", key, "requests", body);
    }
    qint64 idOf(const ServerFixture::Answer& a) {
        return data(a).value("request").toObject().value("id").toInteger();
    }
    ServerFixture::Answer decide(qint64 id, const QString& action) {
        return call("POST", QStringLiteral("/leave/requests/%1/%2").arg(id).arg(action));
    }
    QJsonObject balance(const QString& key, qint64 typeId, const QString& asOf) {
        for (const QJsonValue& v :
             data(leave("GET", key, "summary?as_of=" + asOf)).value("balances").toArray())
            if (v.toObject().value("leave_type_id").toInteger() == typeId) return v.toObject();
        return {};
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("leave@mthembu.co.za");
        token = tokenOf(owner);
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QJsonObject other = server.registerUser("other@karoo.co.za");
        otherToken = tokenOf(other);
        otherPid = other.value("portfolio").toObject().value("id").toInteger();
        annual = type({{"name", "Annual Leave"}, {"code", "AL"}, {"accrual_method", "annual"}});
        unpaid = type({{"name", "Unpaid Leave"},
                       {"code", "UNPAID"},
                       {"days_per_year", 30},
                       {"accrual_method", "annual"}});
        parental = type({{"name", "Parental Leave"}, {"code", "PL"}, {"is_paid", false}});
        QVERIFY(annual && unpaid && parental);
        employee("MP-001", "2025-01-06", 21670);
        employee("MP-002", "2025-01-06", 18000);
    }

    void typesKeepTheirRule() {
        const auto a = server.call("GET", QStringLiteral("/leave/types?portfolio_id=%1").arg(pid), {}, token);
        QHash<QString, QJsonObject> byCode;
        for (const QJsonValue& v : data(a).value("leave_types").toArray())
            byCode.insert(v.toObject().value("code").toString(), v.toObject());
        QCOMPARE(byCode["AL"].value("leave_rule").toString(), QString("annual"));
        QCOMPARE(byCode["UNPAID"].value("is_paid").toBool(), false);
        QCOMPARE(byCode["PL"].value("leave_rule").toString(), QString("parental"));
        QCOMPARE(byCode["PL"].value("allow_negative").toBool(), true);
    }

    void sixDayWeekGetsEighteenDays() {
        QVERIFY2(call("POST", "/employees",
                      {{"employee_id", "MP-006"},
                       {"first_name", "Sipho"},
                       {"last_name", "Ndlovu"},
                       {"email", "sipho@mthembu.co.za"},
                       {"phone", "+27215551235"},
                       {"position", "Driver"},
                       {"department", "Logistics"},
                       {"hire_date", "2025-01-06"},
                       {"salary", 12000},
                       {"work_days_per_week", 6}})
                         .status == 201,
                 "employee");
        QCOMPARE(balance("MP-006", annual, "2026-03-01").value("allocated").toDouble(), 18.0);
        // Saturday 7 March 2026 is a working day on a six-day week.
        const auto a = request("MP-006", annual, "2026-03-07", "2026-03-07");
        QCOMPARE(a.status, 201);
        QCOMPARE(decide(idOf(a), "cancel").status, 200);
    }

    void publicHolidaysAreNotLeaveDays() {
        // Wednesday 1 to Friday 10 April 2026: Good Friday and Family Day inside; the program sends 10.
        const auto a = request("MP-001", annual, "2026-04-01", "2026-04-10", {{"total_days", 10}});
        QCOMPARE(a.status, 201);
        const QJsonObject r = data(a).value("request").toObject();
        QCOMPARE(r.value("total_days").toDouble(), 6.0);
        QCOMPARE(r.value("status").toString(), QString("pending"));
        QCOMPARE(decide(r.value("id").toInteger(), "cancel").status, 200);
        QCOMPARE(request("MP-001", annual, "2026-04-03", "2026-04-06").status,
                 422); // holidays and a weekend only
    }

    void refusals_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("says");
        QTest::newRow("beyond the balance names it") << "2026-05-04"
                                                     << "2026-05-29" << 0.0 << "total_days"
                                                     << "Only 10 days of Annual Leave available";
        QTest::newRow("end before start") << "2026-05-08"
                                          << "2026-05-04" << 0.0 << "end_date"
                                          << "";
        QTest::newRow("a quarter day") << "2026-05-04"
                                       << "2026-05-04" << 0.25 << "total_amount"
                                       << "half days";
        QTest::newRow("overlaps the approved week") << "2026-06-10"
                                                    << "2026-06-12" << 0.0 << "start_date"
                                                    << "overlaps";
    }
    void refusals() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(double, total);
        QFETCH(QString, field);
        QFETCH(QString, says);
        static bool week = false;
        if (!week) {
            const auto a = request("MP-002", annual, "2026-06-08", "2026-06-12");
            QCOMPARE(a.status, 201);
            QCOMPARE(decide(idOf(a), "approve").status, 200);
            week = true;
        }
        const auto a = request("MP-002", annual, start, end,
                               total > 0 ? QJsonObject{{"total_amount", total}} : QJsonObject{});
        QCOMPARE(a.status, 422);
        const QJsonObject errors = a.body.value("errors").toObject();
        QVERIFY2(errors.contains(field), a.raw.constData());
        QVERIFY2(errors.value(field).toArray().first().toString().contains(says), a.raw.constData());
    }

    void decidedOnceAndCancelGivesDaysBack() {
        const QString asOf = "2026-07-01";
        const double before = balance("MP-001", annual, asOf).value("available").toDouble();
        const auto a = request("MP-001", annual, "2026-07-06", "2026-07-08", {{"total_amount", 2.5}});
        QCOMPARE(a.status, 201);
        const qint64 id = idOf(a);
        QCOMPARE(balance("MP-001", annual, asOf).value("pending").toDouble(), 2.5);
        QCOMPARE(decide(id, "approve").status, 200);
        QCOMPARE(decide(id, "approve").status, 409);
        QCOMPARE(decide(id, "reject").status, 409);
        const QJsonObject taken = balance("MP-001", annual, asOf);
        QCOMPARE(taken.value("used").toDouble(), 2.5);
        QCOMPARE(taken.value("available").toDouble(), before - 2.5);
        const auto cancelled = decide(id, "cancel");
        QCOMPARE(cancelled.status, 200);
        QCOMPARE(cancelled.body.value("message").toString(), QString("Leave request cancelled successfully"));
        QCOMPARE(decide(id, "cancel").status, 409);
        QCOMPARE(balance("MP-001", annual, asOf).value("available").toDouble(), before);
    }

    void racingRequestsGiveOneWinner() {
        const QByteArray one = raw_http::request(
            "POST", QStringLiteral("/v1/employees/MP-002/leave/requests?portfolio_id=%1").arg(pid),
            {{"leave_type_id", annual},
             {"start_date", "2026-11-02"},
             {"end_date", "2026-11-04"},
             {"unit", "day"}},
            token);
        const auto answers =
            raw_http::together(raw_http::portOf(server.baseUrl()), QList<QByteArray>(6, one));
        int created = 0, refused = 0;
        for (const auto& a : answers)
            (a.status == 201 ? created : a.status == 422 ? refused : (qWarning() << a.raw, created))++;
        QCOMPARE(created, 1);
        QCOMPARE(refused, 5);
        const auto again = request("MP-002", annual, "2026-11-02", "2026-11-04");
        QCOMPARE(again.status, 422); // what every loser got
        const QJsonObject errors = again.body.value("errors").toObject();
        QVERIFY(errors.value("start_date").toArray().first().toString().contains("overlaps"));
    }

    void hoursCountAsPartsOfADay() {
        // Four hours of an eight-hour day (40 hours a week) is half a day off the balance.
        const auto a =
            request("MP-001", annual, "2026-08-04", "2026-08-04", {{"unit", "hour"}, {"total_amount", 4}});
        QCOMPARE(a.status, 201);
        const QJsonObject r = data(a).value("request").toObject();
        QCOMPARE(r.value("unit").toString(), QString("hour"));
        QCOMPARE(r.value("total_amount").toDouble(), 4.0);
        QCOMPARE(r.value("total_days").toDouble(), 0.5);
        QCOMPARE(decide(idOf(a), "reject").status, 200);
        QCOMPARE(decide(idOf(a), "approve").status, 409);
    }

    void parentalLeaveIsNeverRefusedForItsBalance() {
        const auto a = request("MP-002", parental, "2027-01-11", "2027-05-14");
        QCOMPARE(a.status, 201);
        QCOMPARE(decide(idOf(a), "reject").status, 200);
    }

    void unpaidLeaveIsDeductedToTheCent() {
        const auto a = request("MP-001", unpaid, "2026-08-17", "2026-08-18"); // Monday and Tuesday
        QCOMPARE(a.status, 201);
        QCOMPARE(decide(idOf(a), "approve").status, 200);
        const auto run = call("POST", "/payroll/runs",
                              {{"pay_period_start", "2026-08-01"},
                               {"pay_period_end", "2026-08-31"},
                               {"payment_date", "2026-08-25"}});
        QCOMPARE(run.status, 201);
        const qint64 rid = data(run).value("run").toObject().value("id").toInteger();
        const auto processed =
            call("POST", QStringLiteral("/payroll/runs/%1/process").arg(rid), {{"send_emails", false}});
        QVERIFY2(processed.status == 200, processed.raw.constData());
        // R 21 670 × 12 ÷ 260 a day, for two days: R 2 000,31.
        QCOMPARE(Money::fromJsonOrZero(data(processed).value("totals").toObject().value("leave_deductions"))
                     .cents(),
                 qint64(200031));
        const QJsonArray slips = data(call("GET", QStringLiteral("/payslips?run_id=%1&limit=100").arg(rid)))
                                     .value("items")
                                     .toArray();
        bool found = false;
        for (const QJsonValue& v : slips) {
            if (v.toObject().value("employee_id").toString() != "MP-001") continue;
            const QJsonObject slip =
                data(call("GET", QStringLiteral("/payslips/%1").arg(v.toObject().value("id").toInteger())))
                    .value("payslip")
                    .toObject();
            for (const QJsonValue& l : slip.value("deductions").toArray())
                if (l.toObject().value("name").toString() == "Unpaid leave: 2 days") {
                    QCOMPARE(Money::fromJsonOrZero(l.toObject().value("amount")).cents(), qint64(200031));
                    found = true;
                }
            // The payslip document names it, so its deductions add up to their total.
            QCOMPARE(Money::fromJsonOrZero(slip.value("leave_deduction")).cents(), qint64(200031));
            const QString html = payslip_document::html(slip, {});
            QVERIFY(html.contains("Unpaid Leave"));
            QVERIFY(html.contains(Money::fromCents(200031).display()));
        }
        QVERIFY(found);
        QCOMPARE(call("POST", QStringLiteral("/payroll/runs/%1/cancel").arg(rid)).status, 200);
    }

    void overtimeAndCommissionsLockOnceARunHoldsThem() {
        const QString base = "/employees/MP-002";
        const auto sunday = call("POST", base + "/overtime", {{"date", "2026-10-04"}, {"hours", 2}});
        QCOMPARE(sunday.status, 201);
        QCOMPARE(data(sunday).value("overtime").toObject().value("rate_value").toDouble(), 2.0); // a Sunday
        const auto weekday = call("POST", base + "/overtime", {{"date", "2026-10-06"}, {"hours", 2}});
        const qint64 weekdayId = data(weekday).value("overtime").toObject().value("id").toInteger();
        QCOMPARE(data(weekday).value("overtime").toObject().value("rate_value").toDouble(), 1.5);
        QCOMPARE(
            call("PATCH", QStringLiteral("%1/overtime/%2").arg(base).arg(weekdayId), {{"hours", 3}}).status,
            200);
        const qint64 sundayId = data(sunday).value("overtime").toObject().value("id").toInteger();
        QCOMPARE(call("DELETE", QStringLiteral("%1/overtime/%2").arg(base).arg(sundayId)).status, 200);
        // R 18 000 ÷ 160 × 3 × 1,5 = R 506,25
        const auto summary = call("GET", base + "/overtime/summary?from=2026-10-01&to=2026-10-31");
        QCOMPARE(Money::fromJsonOrZero(data(summary).value("total_amount")).cents(), qint64(50625));
        QCOMPARE(data(summary).value("total_hours").toDouble(), 3.0);

        const auto share = call("POST", base + "/commissions",
                                {{"date", "2026-10-09"}, {"sale_amount", "48 000,00"}, {"percentage", 2.5}});
        QCOMPARE(share.status, 201);
        const QJsonObject c = data(share).value("commission").toObject();
        QCOMPARE(Money::fromJsonOrZero(c.value("amount")).cents(), qint64(120000));
        const qint64 cid = c.value("id").toInteger();
        QCOMPARE(call("POST", base + "/commissions", {{"sale_amount", 1000}}).status, 422);

        // Bulk approval is one approval per entry.
        QCOMPARE(
            call("POST", QStringLiteral("%1/overtime/%2/approve").arg(base).arg(weekdayId), {{"approved", 1}})
                .status,
            200);
        QCOMPARE(
            call("POST", QStringLiteral("%1/commissions/%2/approve").arg(base).arg(cid), {{"approved", 1}})
                .status,
            200);
        const auto run = call("POST", "/payroll/runs",
                              {{"pay_period_start", "2026-10-01"},
                               {"pay_period_end", "2026-10-31"},
                               {"payment_date", "2026-10-23"}});
        const qint64 rid = data(run).value("run").toObject().value("id").toInteger();
        QCOMPARE(call("POST", QStringLiteral("/payroll/runs/%1/process").arg(rid), {{"send_emails", false}})
                     .status,
                 200);
        const QString locked = "This item is already part of a payroll run and can no longer be edited.";
        for (const auto& [method, tail] : {std::pair{"PATCH", QStringLiteral("/overtime/%1").arg(weekdayId)},
                                           {"DELETE", QStringLiteral("/overtime/%1").arg(weekdayId)},
                                           {"POST", QStringLiteral("/overtime/%1/approve").arg(weekdayId)},
                                           {"PATCH", QStringLiteral("/commissions/%1").arg(cid)},
                                           {"DELETE", QStringLiteral("/commissions/%1").arg(cid)}}) {
            const auto a = call(method, base + tail, {{"hours", 1}, {"amount", 1}, {"approved", 0}});
            QCOMPARE(a.status, 409);
            QCOMPARE(a.body.value("message").toString(), locked);
        }
        const auto listed = call("GET", base + "/overtime?from=2026-10-01&to=2026-10-31");
        const QJsonObject entry = data(listed).value("items").toArray().first().toObject();
        QCOMPARE(entry.value("payroll_run_id").toInteger(), rid);
        QCOMPARE(Money::fromJsonOrZero(entry.value("amount")).cents(), qint64(50625));
    }

    void teamCalendarAndItsFile() {
        const auto a = call("GET", "/leave/calendar?from=2026-06-01&to=2026-06-30");
        QCOMPARE(a.status, 200);
        QCOMPARE(data(a).value("entries").toArray().size(), 1); // MP-002's approved week
        QCOMPARE(data(a).value("holidays").toArray().first().toObject().value("name").toString(),
                 QString("Youth Day"));
        const auto ics = call("GET", "/leave/calendar/export?from=2026-06-01&to=2026-06-30");
        QCOMPARE(ics.status, 200);
        QVERIFY(ics.raw.contains("BEGIN:VCALENDAR"));
        QVERIFY(ics.raw.contains("Annual Leave"));
        QCOMPARE(call("GET", "/leave/calendar?from=2026-06-30&to=2026-06-01").status, 422);
    }

    void anotherPortfolioSeesNothing() {
        const auto summary = server.call(
            "GET", QStringLiteral("/employees/MP-001/leave/summary?portfolio_id=%1").arg(otherPid), {},
            otherToken);
        QCOMPARE(summary.status, 404);
        const auto mine =
            server.call("GET", QStringLiteral("/employees/MP-001/leave/summary?portfolio_id=%1").arg(pid), {},
                        otherToken);
        QCOMPARE(mine.status, 404);
        const auto approve = server.call("POST", path("/leave/requests/1/approve"), {}, otherToken);
        QCOMPARE(approve.status, 404);
        const auto own = server.call(
            "POST", QStringLiteral("/portfolios/%1/leave/requests/1/approve").arg(otherPid), {}, otherToken);
        QCOMPARE(own.status, 404); // a request of another portfolio, asked under one's own
    }
};

QTEST_GUILESS_MAIN(LeaveServiceTest)
#include "test_leave_service.moc"
