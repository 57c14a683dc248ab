// The payroll set-up check, the payroll settings and the automatic monthly run over real HTTP.
// The automatic run is driven by the service's clock set from outside (`--auto-payroll-at` for one
// pass, `--clock` for a running server): one run a month over a year, none twice when two servers
// look at once, a day missed while the server was down made up once on its next start, and a
// month that fails logged, notified and not tried again.
#include "Money.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

namespace {
QString tokenOf(const QJsonObject& signedIn) {
    return signedIn.value("tokens").toObject().value("access_token").toString();
}
QStringList keysOf(const QJsonArray& items) {
    QStringList keys;
    for (const QJsonValue& v : items)
        keys << v.toObject().value("key").toString();
    return keys;
}
} // namespace

class PayrollAutomationServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token, viewerToken, otherToken;
    qint64 pid = 0, viewerId = 0;
    int serial = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, path(tail), body, token);
    }
    void employee(const QJsonObject& more) {
        ++serial;
        QJsonObject body{{"first_name", "Employee"},
                         {"last_name", QStringLiteral("Number %1").arg(serial)},
                         {"email", QStringLiteral("employee%1@karoo.co.za").arg(serial)},
                         {"phone", "+27821234567"},
                         {"position", "Clerk"},
                         {"department", "Operations"},
                         {"hire_date", "2025-03-01"},
                         {"salary", 17500}};
        for (auto it = more.begin(); it != more.end(); ++it)
            body.insert(it.key(), it.value());
        const auto a = call("POST", "/employees", body);
        QVERIFY2(a.status == 201, a.raw.constData());
    }
    // One pass of the automatic payroll by a server of its own at `instant`; answers its count.
    QProcess* pass(const QString& instant) {
        auto* p = new QProcess(this);
        p->setProcessEnvironment(server.process().processEnvironment());
        p->start(NORVY_SERVER_BIN, {"--database", server.databasePath(), "--auto-payroll-at", instant});
        return p;
    }
    static int attempted(QProcess* p) {
        p->waitForFinished(30000);
        const int n = QString::fromUtf8(p->readAllStandardOutput()).section(' ', 0, 0).toInt();
        p->deleteLater();
        return n;
    }
    QJsonArray logs() {
        return data(call("GET", "/crons/logs?job_key=payroll.auto_run&limit=100")).value("logs").toArray();
    }
    QJsonObject logOf(const QString& period) {
        for (const QJsonValue& v : logs())
            if (v.toObject().value("period").toString() == period) return v.toObject();
        return {};
    }
    QJsonArray runs() { return data(call("GET", "/payroll/runs?limit=100")).value("items").toArray(); }
    int runsFor(const QString& start) {
        int n = 0;
        for (const QJsonValue& v : runs())
            if (v.toObject().value("pay_period_start").toString() == start) ++n;
        return n;
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // The schedule is turned on in February 2026; the tax tables cover March 2026 to February 2027.
        QVERIFY(server.start({"--clock", "2026-02-20T08:00:00Z"}));
        const QJsonObject owner = server.registerUser("payroll@karoo.co.za");
        token = tokenOf(owner);
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        otherToken = tokenOf(server.registerUser("other@karoo.co.za"));
        call("POST", "/invite", {{"email", "viewer@karoo.co.za"}, {"role", "viewer"}});
        QString invitation;
        for (const QJsonValue& v : call("GET", "/invitations").body.value("data").toArray())
            if (v.toObject().value("email").toString() == "viewer@karoo.co.za")
                invitation = v.toObject().value("token").toString();
        server.call("POST", "/portfolios/invitations/accept",
                    {{"token", invitation},
                     {"first_name", "Sipho"},
                     {"last_name", "Dlamini"},
                     {"password", "Str0ng!pass"}});
        const QJsonObject viewer =
            server.call("POST", "/auth/login", {{"email", "viewer@karoo.co.za"}, {"password", "Str0ng!pass"}})
                .body.value("data")
                .toObject();
        viewerToken = tokenOf(viewer);
        viewerId = viewer.value("user").toObject().value("id").toInteger();
        QVERIFY(viewerId > 0);
    }

    void setupCheckNamesWhatIsMissing() {
        const QJsonObject empty = data(call("GET", "/settings/payroll/setup-check"));
        QCOMPARE(empty.value("status").toString(), "attention");
        QCOMPARE(keysOf(empty.value("missing_items").toArray()),
                 (QStringList{"employees", "statutory_types", "pay_day", "sdl_registered", "paye_reference",
                              "uif_reference"}));
        QCOMPARE(empty.value("summary").toString(), "6 setup items need attention.");

        employee({{"salary", 0}});
        employee({{"tax_number", "0123456782"},
                  {"date_of_birth", "1988-02-29"},
                  {"bank_account_number", "62012345678"},
                  {"bank_branch_code", "250655"}});
        const QJsonObject people = data(call("GET", "/settings/payroll/setup-check"));
        const QJsonArray missing = people.value("missing_items").toArray();
        QCOMPARE(keysOf(missing).mid(0, 4), (QStringList{"employee_salary", "employee_bank_details",
                                                         "employee_tax_number", "employee_identity"}));
        QCOMPARE(missing.at(0).toObject().value("message").toString(), "1 active employee has no salary.");
        QCOMPARE(missing.at(0).toObject().value("link").toString(), "/payroll/employees");

        // Mended: the first employee completed, the types opened, the settings answered.
        const QJsonArray list = data(call("GET", "/employees?limit=10")).value("employees").toArray();
        for (const QJsonValue& v : list) {
            const QJsonObject e = v.toObject();
            if (Money::fromJsonOrZero(e.value("salary")).cents() != 0) continue;
            const auto mended = call("PATCH", "/employees/" + QString::number(e.value("id").toInteger()),
                                     {{"salary", 17500},
                                      {"tax_number", "0123456782"},
                                      {"date_of_birth", "1990-07-01"},
                                      {"bank_account_number", "62012345679"},
                                      {"bank_branch_code", "250655"}});
            QVERIFY2(mended.status == 200, mended.raw.constData());
        }
        QCOMPARE(call("GET", "/deductions/types").status, 200);
        QCOMPARE(call("PUT", "/payroll/statutory-settings", {{"sdl_registered", true}}).status, 200);
        QCOMPARE(
            call("PATCH", "/settings/payroll",
                 {{"payroll_pay_day", 25}, {"paye_reference", "7123456787"}, {"uif_reference", "U123456787"}})
                .status,
            200);
        QCOMPARE(keysOf(data(call("GET", "/settings/payroll/setup-check")).value("missing_items").toArray()),
                 QStringList{"sdl_reference"});
        QCOMPARE(call("PATCH", "/settings/payroll", {{"sdl_reference", "L123456787"}}).status, 200);
        const QJsonObject ready = data(call("GET", "/settings/payroll/setup-check"));
        QCOMPARE(ready.value("status").toString(), "ready");
        QCOMPARE(ready.value("summary").toString(), "Payroll setup check passed.");
    }

    void settingsRefusals_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        QTest::newRow("on without a day") << QJsonObject{{"payroll_auto_run_enabled", true},
                                                         {"payroll_auto_run_day_of_month", QJsonValue()}}
                                          << "payroll_auto_run_day_of_month";
        QTest::newRow("day 32") << QJsonObject{{"payroll_auto_run_day_of_month", 32}}
                                << "payroll_auto_run_day_of_month";
        QTest::newRow("day 0") << QJsonObject{{"payroll_auto_run_day_of_month", 0}}
                               << "payroll_auto_run_day_of_month";
        QTest::newRow("a viewer as actor")
            << QJsonObject{{"payroll_auto_run_user_id", 0}} << "payroll_auto_run_user_id";
        QTest::newRow("PAYE check digit")
            << QJsonObject{{"paye_reference", "7123456788"}} << "paye_reference";
        QTest::newRow("SDL of another letter")
            << QJsonObject{{"sdl_reference", "U123456787"}} << "sdl_reference";
    }
    void settingsRefusals() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        if (body.contains("payroll_auto_run_user_id")) body.insert("payroll_auto_run_user_id", viewerId);
        const auto a = call("PATCH", "/settings/payroll", body);
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw.constData());
        QCOMPARE(data(call("GET", "/settings/payroll"))
                     .value("settings")
                     .toObject()
                     .value("payroll_auto_run_enabled"),
                 QJsonValue(false));
    }

    void settingsAreGuarded() {
        QCOMPARE(
            server.call("PATCH", path("/settings/payroll"), {{"payroll_pay_day", 1}}, viewerToken).status,
            403);
        QCOMPARE(server.call("GET", path("/settings/payroll/setup-check"), {}, viewerToken).status, 403);
        QCOMPARE(server.call("GET", path("/settings/payroll"), {}, otherToken).status, 404);
        QCOMPARE(server.call("GET", path("/crons/logs"), {}, otherToken).status, 404);
    }

    void scheduleResolvesActorAndDay() {
        const auto saved = call("PATCH", "/settings/payroll",
                                {{"payroll_auto_run_enabled", true}, {"payroll_auto_run_day_of_month", 31}});
        QVERIFY2(saved.status == 200, saved.raw.constData());
        const QJsonObject s = data(saved).value("settings").toObject();
        QCOMPARE(s.value("payroll_auto_run_day_of_month").toInt(), 31);
        // The server's clock says 20 February 2026: the 31st is capped to the 28th.
        QCOMPARE(s.value("payroll_auto_run_next_run_date").toString(), "2026-02-28");
        const QJsonObject actor = s.value("payroll_auto_run_actor").toObject();
        QCOMPARE(actor.value("email").toString(), "payroll@karoo.co.za");
        QCOMPARE(actor.value("is_default_owner").toBool(), true);
        QCOMPARE(actor.value("portfolio_role").toString(), "owner");
    }

    // A simulated year, from February 2026 (the schedule was turned on on the 20th) to February
    // 2027, on each month's last day; every month looked at by two servers at once, and again the
    // next day; July missed while the server was down.
    void oneRunEachMonth() {
        for (int m = 0; m < 13; ++m) {
            const QDate month = QDate(2026, 2, 1).addMonths(m);
            const QDate due(month.year(), month.month(), month.daysInMonth());
            const QString period = month.toString("yyyy-MM");
            if (month.month() == 7) continue; // the server was down
            if (month.month() == 8) {
                // Started again on 5 August: July is made up at once, and once.
                server.stop();
                QVERIFY(server.start({"--clock", "2026-08-05T08:00:00Z"}));
                QTRY_COMPARE_WITH_TIMEOUT(logOf("2026-07").value("status").toString(), QString("success"),
                                          15000);
                QCOMPARE(attempted(pass("2026-08-05T09:00:00Z")), 0);
                QCOMPARE(runsFor("2026-07-01"), 1);
            }
            const QString instant = due.toString(Qt::ISODate) + "T06:00:00Z";
            QProcess* a = pass(instant);
            QProcess* b = pass(instant);
            QCOMPARE(attempted(a) + attempted(b), 1);
            QCOMPARE(attempted(pass(due.addDays(1).toString(Qt::ISODate) + "T06:00:00Z")), 0);
            QCOMPARE(runsFor(month.toString(Qt::ISODate)), 1);
            const QJsonObject log = logOf(period);
            QCOMPARE(log.value("status").toString(), QString("success"));
            QVERIFY2(log.value("summary").toString().contains("2 payslips"),
                     qPrintable(log.value("summary").toString()));
            QVERIFY(log.value("payroll_run_id").toInteger() > 0);
        }
        QCOMPARE(runs().size(), 13);
        for (const QJsonValue& v : runs()) {
            const QJsonObject r = v.toObject();
            QCOMPARE(r.value("status").toString(), QString("pending"));           // left for review
            QCOMPARE(r.value("payment_date").toString().right(2), QString("25")); // the pay day
        }
        QCOMPARE(logs().size(), 13);
    }

    // March 2027 has no tax table yet: the month fails, is logged and notified once, never retried.
    void failureIsLoggedOnce() {
        QCOMPARE(attempted(pass("2027-03-31T06:00:00Z")), 1);
        const QJsonObject log = logOf("2027-03");
        QCOMPARE(log.value("status").toString(), QString("failed"));
        QVERIFY(log.value("summary").toString().startsWith("The run was created but not processed"));
        QCOMPARE(attempted(pass("2027-04-01T06:00:00Z")), 0);
        int notices = 0;
        for (const QJsonValue& m : server.outbox())
            if (m.toObject().value("subject").toString() == "Automatic payroll for March 2027 failed")
                ++notices;
        QCOMPARE(notices, 1);
        QCOMPARE(runsFor("2027-03-01"), 1);
        const QJsonArray failed =
            data(call("GET", "/crons/logs?job_key=payroll.auto_run&status=failed")).value("logs").toArray();
        QCOMPARE(failed.size(), 1);
    }

    // The runs the schedule made are listed to a viewer, but their totals tell salaries: those are
    // left out (null), as are the payslips of a run's history.
    void viewersSeeRunsWithoutPay() {
        const auto listed = server.call("GET", path("/payroll/runs?limit=100"), {}, viewerToken);
        QCOMPARE(listed.status, 200);
        const QJsonArray rows = data(listed).value("items").toArray();
        QCOMPARE(rows.size(), runs().size());
        for (const QJsonValue& v : rows)
            for (const char* field :
                 {"total_gross", "total_net", "total_deductions", "total_employer_contributions"})
                QVERIFY2(v.toObject().value(field).isNull(), field);
        QVERIFY(runs().last().toObject().value("total_net").toDouble() > 0); // the owner's, of February 2026
        const qint64 rid = rows.first().toObject().value("id").toInteger();
        const auto shown = server.call(
            "GET", path(QStringLiteral("/payroll/runs/%1?include=history").arg(rid)), {}, viewerToken);
        QCOMPARE(shown.status, 200);
        QVERIFY(data(shown).value("run").toObject().value("total_net").isNull());
        QVERIFY(!data(shown).contains("payslips"));
        QVERIFY(data(call("GET", QStringLiteral("/payroll/runs/%1?include=history").arg(rid)))
                    .contains("payslips"));
    }

    void cleanupTestCase() { server.stop(); }
};

QTEST_MAIN(PayrollAutomationServiceTest)
#include "test_payroll_automation_service.moc"
