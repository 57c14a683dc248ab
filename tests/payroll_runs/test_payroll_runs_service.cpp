// Payroll runs and payslips over real HTTP: a run processed once however often "Process" is
// pressed at once, into payslips whose figures are the engine's and whose lines add up; the
// approved overtime and commissions it takes up locked; every move between statuses and the
// ones refused; reopening that voids and recomputes, keeping the history; e-mails; the EMP201
// and tax-certificate figures; and another portfolio's user seeing nothing.
#include "Money.h"
#include "RawHttp.h"
#include "ServerFixture.h"
#include "payroll/tax/PayCalculation.h"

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

class PayrollRunsServiceTest : public QObject {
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
    QJsonObject employee(const QJsonObject& more) {
        ++serial;
        QJsonObject body{{"first_name", "Employee"},
                         {"last_name", QStringLiteral("Number %1").arg(serial)},
                         {"email", QStringLiteral("employee%1@karoo.co.za").arg(serial)},
                         {"phone", "+27821234567"},
                         {"position", "Clerk"},
                         {"department", "Operations"},
                         {"hire_date", "2025-03-01"},
                         {"salary", 10000}};
        for (auto it = more.begin(); it != more.end(); ++it)
            body.insert(it.key(), it.value());
        const auto a = call("POST", "/employees", body);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("employee").toObject();
    }
    QString keyOf(const QJsonObject& e) {
        const QString code = e.value("employee_id").toString();
        return code.isEmpty() ? QString::number(e.value("id").toInteger()) : code;
    }
    qint64 createRun(const QString& start, const QString& end, const QString& pay) {
        const auto a = call("POST", "/payroll/runs",
                            {{"pay_period_start", start}, {"pay_period_end", end}, {"payment_date", pay}});
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("run").toObject().value("id").toInteger();
    }
    QJsonObject run(qint64 id) {
        return data(call("GET", QStringLiteral("/payroll/runs/%1").arg(id))).value("run").toObject();
    }
    QJsonArray payslipsOf(qint64 runId) {
        return data(call("GET", QStringLiteral("/payslips?run_id=%1&limit=100").arg(runId)))
            .value("items")
            .toArray();
    }
    QJsonObject payslip(qint64 id) {
        return data(call("GET", QStringLiteral("/payslips/%1").arg(id))).value("payslip").toObject();
    }
    QJsonObject slipOf(qint64 runId, const QString& code) {
        for (const QJsonValue& v : payslipsOf(runId))
            if (v.toObject().value("employee_id").toString() == code)
                return payslip(v.toObject().value("id").toInteger());
        return {};
    }
    ServerFixture::Answer act(qint64 runId, const QString& action, const QJsonObject& body = {}) {
        return call("POST", QStringLiteral("/payroll/runs/%1/%2").arg(runId).arg(action), body);
    }
    const QJsonObject noEmails{{"send_emails", false}};

    // Every employee the other tests add lies outside their periods, so each test pays its own people.
    QJsonObject thandi, sipho, lerato, johan, ayanda;

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("payroll@karoo.co.za");
        token = tokenOf(owner);
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QJsonObject other = server.registerUser("other@karoo.co.za");
        otherToken = tokenOf(other);
        otherPid = other.value("portfolio").toObject().value("id").toInteger();
        QCOMPARE(call("PUT", "/payroll/statutory-settings", {{"sdl_registered", true}}).status, 200);

        thandi = employee({{"employee_id", "EMP-001"}, {"salary", 17500}, {"date_of_birth", "1986-05-04"}});
        sipho = employee({{"employee_id", "EMP-002"}, {"salary", 32000}, {"date_of_birth", "1960-06-15"}});
        lerato = employee({{"salary", 41666.67}, {"sdl_applicable", false}});
        johan = employee({{"employee_id", "EMP-004"},
                          {"salary", 13000},
                          {"pay_frequency", "weekly"},
                          {"uif_status", "exempt"}});
        ayanda = employee({{"employee_id", "EMP-005"}, {"salary", 25000}});
        employee({{"employee_id", "EMP-006"}, {"status", "terminated"}});
        employee({{"employee_id", "EMP-007"}, {"hire_date", "2027-01-04"}}); // starts after every period here
        QVERIFY(!thandi.isEmpty() && !sipho.isEmpty() && !lerato.isEmpty() && !johan.isEmpty() &&
                !ayanda.isEmpty());
    }

    void createChecksDates() {
        QCOMPARE(call("POST", "/payroll/runs", {{"pay_period_start", "2026-06-01"}}).status, 422);
        const auto blank = call(
            "POST", "/payroll/runs",
            {{"pay_period_start", "2026-06-01"}, {"pay_period_end", "2026-06-30"}, {"payment_date", ""}});
        QCOMPARE(blank.status, 422);
        QVERIFY(blank.body.value("errors").toObject().contains("payment_date"));
        const auto backwards = call("POST", "/payroll/runs",
                                    {{"pay_period_start", "2026-06-30"},
                                     {"pay_period_end", "2026-06-01"},
                                     {"payment_date", "2026-06-30"}});
        QCOMPARE(backwards.status, 422);
        QVERIFY(backwards.body.value("errors").toObject().contains("pay_period_end"));
        const qint64 sameDay = createRun("2026-06-15", "2026-06-15", "2026-06-15");
        QVERIFY(sameDay > 0);
        QCOMPARE(run(sameDay).value("status").toString(), "draft");
        QCOMPARE(act(sameDay, "cancel").status, 200);
    }

    void processesApprovesAndPays() {
        const qint64 rid = createRun("2026-06-01", "2026-06-30", "2026-06-25");
        const QString base = "/employees/EMP-002";
        const auto overtime =
            call("POST", base + "/overtime", {{"date", "2026-06-10"}, {"hours", 3}, {"rate_value", 1.5}});
        QCOMPARE(overtime.status, 201);
        const qint64 overtimeId = data(overtime).value("overtime").toObject().value("id").toInteger();
        call("POST", base + "/overtime",
             {{"date", "2026-07-02"}, {"hours", 5}, {"approved", true}}); // next period
        const auto commission =
            call("POST", "/employees/EMP-005/commissions",
                 {{"date", "2026-06-20"}, {"amount", 5000}, {"description", "Sandton fit-out"}});
        const qint64 commissionId = data(commission).value("commission").toObject().value("id").toInteger();

        // Unapproved entries of the period hold the run back.
        const auto held = act(rid, "process", noEmails);
        QCOMPARE(held.status, 422);
        QCOMPARE(held.body.value("message").toString(),
                 "Resolve pending overtime and commission approvals before processing this run.");
        QCOMPARE(run(rid).value("status").toString(), "draft");
        QCOMPARE(call("POST", base + QStringLiteral("/overtime/%1/approve").arg(overtimeId)).status, 200);
        QCOMPARE(call("POST", QStringLiteral("/employees/EMP-005/commissions/%1/approve").arg(commissionId))
                     .status,
                 200);

        const auto processed = act(rid, "process", noEmails);
        QCOMPARE(processed.status, 200);
        const QJsonObject result = data(processed);
        QCOMPARE(result.value("created_payslips").toInt(), 5);
        QCOMPARE(processed.body.value("message").toString(),
                 QStringLiteral("Payroll run #%1 processed successfully")
                     .arg(result.value("run").toObject().value("run_number").toInteger()));
        QCOMPARE(result.value("run").toObject().value("status").toString(), "pending");

        const QJsonArray slips = payslipsOf(rid);
        QCOMPARE(slips.size(), 5);
        qint64 gross = 0, deductions = 0, net = 0;
        QHash<QString, QJsonObject> byName;
        for (const QJsonValue& v : slips) {
            const QJsonObject p = payslip(v.toObject().value("id").toInteger());
            byName.insert(p.value("employee_name").toString(), p);
            gross += centsOf(p.value("gross_salary"));
            deductions += centsOf(p.value("total_deductions"));
            net += centsOf(p.value("net_salary"));
            // The lines are the totals.
            qint64 earned = 0, deducted = 0;
            for (const QJsonValue& l : p.value("earnings").toArray())
                earned += centsOf(l.toObject().value("amount"));
            for (const QJsonValue& l : p.value("deductions").toArray())
                deducted += centsOf(l.toObject().value("amount"));
            QCOMPARE(earned, centsOf(p.value("gross_salary")));
            QCOMPARE(deducted, centsOf(p.value("total_deductions")));
            QCOMPARE(centsOf(p.value("net_salary")), earned - deducted);
            QCOMPARE(centsOf(p.value("totals").toObject().value("net")), earned - deducted);
            QCOMPARE(p.value("status").toString(), "draft");
        }
        const QJsonObject totals = result.value("totals").toObject();
        QCOMPARE(centsOf(totals.value("gross")), gross);
        QCOMPARE(centsOf(totals.value("deductions")), deductions);
        QCOMPARE(centsOf(totals.value("net")), net);
        QCOMPARE(centsOf(run(rid).value("total_net")), net);

        // The employee's report reads the payslips of its range, and only those.
        const QString report =
            "/payroll/analytics/employees/EMP-002?start_date=2026-06-01&end_date=2026-06-30";
        const QJsonObject summary = data(call("GET", report)).value("payroll_summary").toObject();
        const QJsonObject own =
            byName.value(sipho.value("first_name").toString() + ' ' + sipho.value("last_name").toString());
        QCOMPARE(summary.value("payslip_count").toInt(), 1);
        QCOMPARE(centsOf(summary.value("total_gross")), centsOf(own.value("gross_salary")));
        QCOMPARE(centsOf(summary.value("total_net")), centsOf(own.value("net_salary")));
        QCOMPARE(data(call("GET", "/payroll/analytics/employees/EMP-002?start_date=2026-07-01"))
                     .value("payroll_summary")
                     .toObject()
                     .value("payslip_count")
                     .toInt(-1),
                 0);

        // R 17 500 in 2026/27 under 65, no medical scheme: tax(210 000) − 17 820, ÷ 12; UIF 1 %; SDL 1 %.
        const QJsonObject t =
            byName.value(thandi.value("first_name").toString() + ' ' + thandi.value("last_name").toString());
        QCOMPARE(centsOf(t.value("tax_deduction")), 166'500);
        QCOMPARE(centsOf(t.value("uif_deduction")), 17'500);
        QCOMPARE(centsOf(t.value("sdl")), 17'500);
        // Sipho (66 at the year's end) with 3 hours at 1,5 × R 200 an hour taken up.
        const QJsonObject s =
            byName.value(sipho.value("first_name").toString() + ' ' + sipho.value("last_name").toString());
        QCOMPARE(centsOf(s.value("overtime_amount")), 90'000);
        QCOMPARE(s.value("age_at_year_end").toInt(), 66);
        PayInput in;
        in.payDate = QDate(2026, 6, 25);
        in.remuneration = Money::fromCents(3'290'000);
        in.birthDate = QDate(1960, 6, 15);
        QCOMPARE(centsOf(s.value("tax_deduction")), pay::calculate(in)->paye.cents());
        // By hand: R 394 800 a year → 79 998 + 31 % of 11 700 − 17 820 − 9 765 = 56 040 → R 4 670,00.
        QCOMPARE(centsOf(s.value("tax_deduction")), 467'000);
        // Lerato: no SDL on her; Johan: weekly, exempt from UIF.
        const QJsonObject l =
            byName.value(lerato.value("first_name").toString() + ' ' + lerato.value("last_name").toString());
        QCOMPARE(centsOf(l.value("tax_deduction")),
                 820'142); // R 500 000 a year in 2026/27: (79 998 + 31 % × 116 900 − 17 820) ÷ 12
        QCOMPARE(centsOf(l.value("sdl")), 0);
        const QJsonObject j =
            byName.value(johan.value("first_name").toString() + ' ' + johan.value("last_name").toString());
        QCOMPARE(centsOf(j.value("basic_salary")), 300'000);
        QCOMPARE(centsOf(j.value("uif_deduction")), 0);
        // By hand: R 3 000 a week → 156 000 → 18 % − 17 820 = 10 260 → ÷ 52 = R 197,31.
        QCOMPARE(centsOf(j.value("tax_deduction")), 19'731);
        const QJsonObject a =
            byName.value(ayanda.value("first_name").toString() + ' ' + ayanda.value("last_name").toString());
        QCOMPARE(centsOf(a.value("commissions_total")), 500'000);
        QCOMPARE(centsOf(a.value("uif_deduction")), 17'712); // commission left out, still at the ceiling

        // The entries taken up are locked to the run.
        const QJsonArray entries =
            data(call("GET", base + "/overtime?from=2026-06-01&to=2026-06-30")).value("items").toArray();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].toObject().value("payroll_run_id").toInteger(), rid);
        const auto locked = call("POST", base + QStringLiteral("/overtime/%1/approve").arg(overtimeId),
                                 {{"approved", false}});
        QCOMPARE(locked.status, 409);
        QCOMPARE(locked.body.value("message").toString(),
                 "This item is already part of a payroll run and can no longer be edited.");

        // Pressed again: refused, nothing new.
        QCOMPARE(act(rid, "process", noEmails).status, 409);
        QCOMPARE(payslipsOf(rid).size(), 5);
        // An employee with payslips is kept.
        QCOMPARE(call("DELETE", "/employees/EMP-001").status, 422);

        QCOMPARE(act(rid, "paid").status, 409); // not approved yet
        const auto approved = act(rid, "approve", {{"approved_by", 999999}});
        QCOMPARE(approved.status, 200);
        QCOMPARE(data(approved).value("run").toObject().value("status").toString(), "approved");
        QVERIFY(data(approved).value("run").toObject().value("approved_by").toInteger() != 999999);
        const auto paid = act(rid, "paid", {{"payment_date", "2026-06-26"}});
        QCOMPARE(paid.status, 200);
        QCOMPARE(data(paid).value("run").toObject().value("status").toString(), "paid");
        QCOMPARE(data(paid).value("run").toObject().value("payment_date").toString(), "2026-06-26");
        QCOMPARE(payslip(slips[0].toObject().value("id").toInteger()).value("status").toString(), "paid");
        QCOMPARE(act(rid, "reopen").status, 409); // paid is final
        QCOMPARE(act(rid, "cancel").status, 409);

        // The month's filing figures are the payslips' sums.
        const QJsonObject emp201 = data(call("GET", "/payroll/emp201?year=2026&month=6"));
        QCOMPARE(emp201.value("payslips").toInt(), 5);
        qint64 paye = 0, uif = 0, sdl = 0;
        for (const QJsonObject& p : byName) {
            paye += centsOf(p.value("tax_deduction"));
            uif += centsOf(p.value("uif_deduction")) + centsOf(p.value("uif_employer"));
            sdl += centsOf(p.value("sdl"));
        }
        QCOMPARE(centsOf(emp201.value("paye")), paye);
        QCOMPARE(centsOf(emp201.value("uif")), uif);
        QCOMPARE(centsOf(emp201.value("sdl")), sdl);
        QCOMPARE(centsOf(emp201.value("total")), paye + uif + sdl);
        QCOMPARE(emp201.value("due_date").toString(), "2026-07-07");
        const auto csv = call("GET", "/payroll/emp201?year=2026&month=6&format=csv");
        QCOMPARE(csv.status, 200);
        QVERIFY(csv.raw.startsWith("period,payslips,paye"));
        QVERIFY(csv.raw.contains("2026-06,5," + Money::fromCents(paye).plain().toUtf8()));

        const QJsonArray certificates =
            data(call("GET", "/payroll/irp5?tax_year=2026")).value("items").toArray();
        QCOMPARE(certificates.size(), 5);
        for (const QJsonValue& c : certificates) {
            const QJsonObject cert = c.toObject();
            if (cert.value("employee_code").toString() != "EMP-005") continue;
            QHash<int, qint64> codes;
            for (const QJsonValue& v : cert.value("codes").toArray())
                codes.insert(v.toObject().value("code").toInt(), centsOf(v.toObject().value("amount")));
            QCOMPARE(codes.value(3601), 2'500'000);
            QCOMPARE(codes.value(3606), 500'000);
            QCOMPARE(codes.value(4102), centsOf(a.value("tax_deduction")));
            QCOMPARE(codes.value(4141), 2 * 17'712);
        }
        const auto irp5Csv = call("GET", "/payroll/irp5?tax_year=2026&format=csv");
        QVERIFY(irp5Csv.raw.startsWith("employee_code,employee_name,tax_number,3601,3605,3606,3699"));
    }

    void processedOnceUnderRaces() {
        const qint64 rid = createRun("2026-08-01", "2026-08-31", "2026-08-25");
        const int port = raw_http::portOf(server.baseUrl());
        const QByteArray request = raw_http::request(
            "POST", QStringLiteral("/v1/portfolios/%1/payroll/runs/%2/process").arg(pid).arg(rid), noEmails,
            token);
        const auto answers = raw_http::together(port, QList<QByteArray>(8, request));
        int ok = 0, refused = 0;
        for (const auto& a : answers)
            a.status == 200 ? ++ok : a.status == 409 ? ++refused : 0;
        QCOMPARE(ok, 1);
        QCOMPARE(refused, 7);
        QCOMPARE(payslipsOf(rid).size(), 5);
    }

    void reopenVoidsAndRecomputes() {
        const qint64 rid = createRun("2026-09-01", "2026-09-30", "2026-09-25");
        const auto overtime =
            call("POST", "/employees/EMP-001/overtime",
                 {{"date", "2026-09-05"}, {"hours", 2}, {"rate_value", 2}, {"approved", true}});
        const qint64 overtimeId = data(overtime).value("overtime").toObject().value("id").toInteger();
        QCOMPARE(act(rid, "process", noEmails).status, 200);
        const QJsonArray first = payslipsOf(rid);
        QCOMPARE(act(rid, "reopen").status, 409); // a pending run is cancelled, not reopened
        QCOMPARE(act(rid, "approve").status, 200);
        QCOMPARE(act(rid, "reopen").status, 200);
        QCOMPARE(run(rid).value("status").toString(), "draft");
        QCOMPARE(payslipsOf(rid).size(), 0);
        // The overtime is free again, and can be changed before the run is processed anew.
        QCOMPARE(call("POST", QStringLiteral("/employees/EMP-001/overtime/%1/approve").arg(overtimeId),
                      {{"approved", true}})
                     .status,
                 200);
        QCOMPARE(call("PATCH", "/employees/EMP-001", {{"salary", 18000}}).status, 200);
        QCOMPARE(act(rid, "process", noEmails).status, 200);
        const QJsonArray second = payslipsOf(rid);
        QCOMPARE(second.size(), 5);
        QVERIFY(second[0].toObject().value("payslip_number").toString().endsWith("/2"));
        // The first payslips stand as they were issued, voided.
        const QJsonObject old = payslip(first[0].toObject().value("id").toInteger());
        QVERIFY(!old.value("voided_at").toString().isEmpty());
        QCOMPARE(old.value("status").toString(), "void");
        const QJsonArray history =
            data(call("GET", QStringLiteral("/payroll/runs/%1?include=history").arg(rid)))
                .value("payslips")
                .toArray();
        QCOMPARE(history.size(), 10);
        qint64 thandiBefore = 0, thandiAfter = 0;
        for (const QJsonValue& v : history) {
            const QJsonObject p = v.toObject();
            if (p.value("employee_id").toString() != "EMP-001") continue;
            (p.value("voided_at").toString().isEmpty() ? thandiAfter : thandiBefore) =
                centsOf(p.value("basic_salary"));
        }
        QCOMPARE(thandiBefore, 1'750'000);
        QCOMPARE(thandiAfter, 1'800'000);
        QCOMPARE(act(rid, "cancel").status, 200);
        QCOMPARE(payslipsOf(rid).size(), 0);
        QCOMPARE(act(rid, "reopen").status, 200);
    }

    void statusMovesRefused_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::newRow("approve a draft") << "approve" << 409;
        QTest::newRow("pay a draft") << "paid" << 409;
        QTest::newRow("reopen a draft") << "reopen" << 409;
        QTest::newRow("cancel a draft") << "cancel" << 200;
    }
    void statusMovesRefused() {
        QFETCH(QString, action);
        QFETCH(int, status);
        const qint64 rid = createRun("2026-10-01", "2026-10-31", "2026-10-25");
        QCOMPARE(act(rid, action).status, status);
        if (status == 409) QCOMPARE(run(rid).value("status").toString(), "draft");
        act(rid, "cancel");
    }

    void emailsOneAfterAnother() {
        const qint64 rid = createRun("2026-11-01", "2026-11-30", "2026-11-25");
        const auto processed = act(rid, "process", {{"send_emails", true}, {"attach_pdf", false}});
        QCOMPARE(processed.status, 200);
        // No mail server is set up here: the payslips wait in the outbox and say so.
        const QJsonObject emails = data(processed).value("emails").toObject();
        QCOMPARE(emails.value("sent").toInt(), 0);
        QCOMPARE(emails.value("waiting").toInt(), 5);
        int toThandi = 0;
        for (const QJsonValue& m : server.outbox())
            if (m.toObject().value("to").toString() == thandi.value("email").toString() &&
                m.toObject().value("subject").toString().contains("Nov 2026"))
                ++toThandi;
        QCOMPARE(toThandi, 1);
        const qint64 first = payslipsOf(rid)[0].toObject().value("id").toInteger();
        const auto queued = call("POST", QStringLiteral("/payslips/%1/send").arg(first),
                                 {{"async", true}, {"attach_pdf", false}});
        QCOMPARE(queued.status, 200);
        QCOMPARE(payslip(first).value("email_status").toString(), "queued");
        const auto drafts = data(call("GET", QStringLiteral("/payslips/drafts?run_id=%1").arg(rid)));
        QCOMPARE(drafts.value("items").toArray().size(), 5); // awaiting approval
        const auto sent =
            call("POST", QStringLiteral("/payslips/%1/send").arg(first), {{"attach_pdf", false}});
        QCOMPARE(sent.status, 200);
        QCOMPARE(data(sent).value("email").toObject().value("status").toString(), "queued");
        QVERIFY(sent.body.value("message").toString().startsWith("Queued: no mail server is set up"));
        QCOMPARE(payslip(first).value("email_status").toString(), "waiting");
    }

    void otherPortfolioSeesNothing() {
        const qint64 rid = createRun("2026-12-01", "2026-12-31", "2026-12-24");
        const QJsonArray slips = payslipsOf(rid);
        const QString mine = QStringLiteral("/portfolios/%1").arg(pid);
        const QString theirs = QStringLiteral("/portfolios/%1").arg(otherPid);
        for (const QString& tail : {QStringLiteral("/payroll/runs/%1").arg(rid),
                                    QStringLiteral("/payroll/runs/%1/process").arg(rid)}) {
            QCOMPARE(
                server.call(tail.endsWith("process") ? "POST" : "GET", mine + tail, {}, otherToken).status,
                404);
            QCOMPARE(
                server.call(tail.endsWith("process") ? "POST" : "GET", theirs + tail, {}, otherToken).status,
                404);
        }
        QCOMPARE(server.call("GET", mine + "/payslips", {}, otherToken).status, 404);
        QCOMPARE(server.call("GET", theirs + "/employees/EMP-001/payslips", {}, otherToken).status, 404);
        QCOMPARE(run(rid).value("status").toString(), "draft");
        Q_UNUSED(slips);
    }

    // A viewer reads the overtime and commission entries without their amounts, and not the
    // employee's payroll report, which carries the salary.
    void viewerSeesNoPay() {
        const QString email = "viewer@karoo.co.za";
        QVERIFY(call("POST", "/invite", {{"email", email}, {"role", "viewer"}}).status < 300);
        QString invitation;
        for (const QJsonValue& v : call("GET", "/invitations").body.value("data").toArray())
            if (v.toObject().value("email").toString() == email)
                invitation = v.toObject().value("token").toString();
        server.call("POST", "/portfolios/invitations/accept",
                    {{"token", invitation},
                     {"first_name", "Zanele"},
                     {"last_name", "Mokoena"},
                     {"password", "Str0ng!pass"}});
        const QString viewer =
            tokenOf(server.call("POST", "/auth/login", {{"email", email}, {"password", "Str0ng!pass"}})
                        .body.value("data")
                        .toObject());
        QVERIFY(!viewer.isEmpty());

        const QString base = "/employees/EMP-001";
        QCOMPARE(call("POST", base + "/overtime", {{"date", "2026-11-10"}, {"hours", 2}}).status, 201);
        QCOMPARE(call("POST", base + "/commissions", {{"date", "2026-11-11"}, {"amount", 800}}).status, 201);
        const QString range = "?from=2026-11-01&to=2026-11-30";
        for (const QString& kind : {QStringLiteral("overtime"), QStringLiteral("commissions")}) {
            const QJsonObject owned =
                data(call("GET", base + '/' + kind + range)).value("items").toArray().first().toObject();
            QVERIFY(centsOf(owned.value("amount")) > 0 || kind == "overtime");
            const auto seen = server.call("GET", path(base + '/' + kind + range), {}, viewer);
            QCOMPARE(seen.status, 200);
            const QJsonObject entry = data(seen).value("items").toArray().first().toObject();
            QVERIFY(entry.contains("date"));
            QVERIFY(entry.value("amount").isNull());
            const QJsonObject summary =
                data(server.call("GET", path(base + '/' + kind + "/summary" + range), {}, viewer));
            QVERIFY(summary.value(kind == "overtime" ? "total_amount" : "approved_total").isNull());
            QVERIFY(!data(call("GET", base + '/' + kind + "/summary" + range))
                         .value(kind == "overtime" ? "total_amount" : "approved_total")
                         .isNull());
        }
        QCOMPARE(server.call("GET", path("/payroll/analytics/employees/EMP-001"), {}, viewer).status, 403);
    }

    // The employee's payroll types on the payslip: a travel allowance taxed on 80 %, a pension
    // contribution deducted before tax, and an employer contribution shown but not deducted.
    void payrollTypesTakenUp() {
        auto type = [&](const QString& family, const QJsonObject& body) {
            const auto a = call("POST", "/" + family + "/types", body);
            if (a.status != 201) qWarning() << a.raw;
            return data(a).value("id").toInteger();
        };
        const qint64 travel = type("allowances", {{"name", "Travel"},
                                                  {"type", "fixed"},
                                                  {"value", 2500},
                                                  {"statutory", "travel_allowance"},
                                                  {"taxable_share_percent", 80}});
        const qint64 pension = type("deductions", {{"name", "Pension fund"},
                                                   {"type", "percent"},
                                                   {"value", 7.5},
                                                   {"basis", "basic"},
                                                   {"statutory", "pension"}});
        const qint64 match =
            type("employer-contributions", {{"name", "Pension match"}, {"type", "fixed"}, {"value", 1000}});
        QVERIFY(travel > 0 && pension > 0 && match > 0);
        employee({{"employee_id", "EMP-030"}, {"salary", 30000}, {"date_of_birth", "1980-01-10"}});
        QCOMPARE(call("POST", "/employees/EMP-030/allowances", {{"allowance_type_id", travel}}).status, 200);
        QCOMPARE(call("POST", "/employees/EMP-030/deductions", {{"deduction_type_id", pension}}).status, 200);
        const QJsonObject e = data(call("GET", "/employees/EMP-030")).value("employee").toObject();
        QCOMPARE(call("POST", "/employer-contributions/assign",
                      {{"employee_id", e.value("id")}, {"type_id", match}})
                     .status,
                 200);

        const qint64 rid = createRun("2027-01-01", "2027-01-31", "2027-01-25");
        QCOMPARE(act(rid, "process", noEmails).status, 200);
        const QJsonObject p = slipOf(rid, "EMP-030");
        QVERIFY(!p.isEmpty());
        QCOMPARE(centsOf(p.value("gross_salary")), 3'250'000);
        QCOMPARE(centsOf(p.value("total_allowances")), 250'000);
        QCOMPARE(centsOf(p.value("pension_deduction")), 225'000);
        // PAYE on R 30 000 + 80 % of R 2 500, less the pension within 27,5 %.
        PayInput in;
        in.payDate = QDate(2027, 1, 25);
        in.remuneration = Money::fromCents(3'200'000);
        in.retirementContribution = Money::fromCents(225'000);
        in.birthDate = QDate(1980, 1, 10);
        QCOMPARE(centsOf(p.value("tax_deduction")), pay::calculate(in)->paye.cents());
        // By hand: R 29 750 a month → 357 000 → 44 118 + 26 % of 111 900 − 17 820 = 55 392 → R 4 616,00.
        QCOMPARE(centsOf(p.value("tax_deduction")), 461'600);
        QCOMPARE(centsOf(p.value("total_deductions")),
                 centsOf(p.value("tax_deduction")) + centsOf(p.value("uif_deduction")) + 225'000);
        QCOMPARE(centsOf(p.value("net_salary")), 3'250'000 - centsOf(p.value("total_deductions")));
        // UIF employer at the ceiling, SDL 1 % of the R 32 000 remuneration, and the match.
        QCOMPARE(centsOf(p.value("employer_contributions").toObject().value("total")),
                 17'712 + 32'000 + 100'000);
        QStringList names;
        for (const QJsonValue& l : p.value("deductions").toArray())
            names << l.toObject().value("name").toString();
        QCOMPARE(names, (QStringList{"PAYE", "UIF", "Pension fund"}));
    }
    // The medical credit counts the members the employee records: R 376 + R 376 + R 254 for three,
    // the main member alone when none are recorded, nothing without a medical-aid deduction.
    void medicalCreditByMembers() {
        const auto a =
            call("POST", "/deductions/types",
                 {{"name", "Medical aid"}, {"type", "fixed"}, {"value", 3000}, {"statutory", "medical_aid"}});
        const qint64 medical = data(a).value("id").toInteger();
        QVERIFY(medical > 0);
        const auto tooMany = call("POST", "/employees",
                                  {{"first_name", "Too"},
                                   {"last_name", "Many"},
                                   {"email", "many@karoo.co.za"},
                                   {"phone", "+27821234567"},
                                   {"position", "Clerk"},
                                   {"department", "Operations"},
                                   {"hire_date", "2025-03-01"},
                                   {"salary", 10000},
                                   {"medical_scheme_members", 21}});
        QCOMPARE(tooMany.status, 422);
        struct Case {
            QString code;
            QJsonValue members;
            qint64 credit, paye;
        };
        // By hand: R 30 000 a month at 66 → 360 000 → 44 118 + 26 % of 114 900 − 17 820 − 9 765
        // = 46 407 → R 3 867,25 a month before the credit.
        const QList<Case> cases{{"EMP-040", 3, 100'600, 286'125},
                                {"EMP-041", QJsonValue(), 37'600, 349'125},
                                {"EMP-042", 0, 0, 386'725}};
        for (const Case& c : cases) {
            QJsonObject body{{"employee_id", c.code}, {"salary", 30000}, {"date_of_birth", "1960-06-15"}};
            if (!c.members.isNull()) body.insert("medical_scheme_members", c.members);
            const QJsonObject e = employee(body);
            QCOMPARE(e.value("medical_scheme_members").isNull(), c.members.isNull());
            QCOMPARE(e.value("medical_scheme_members").toInt(), c.members.toInt());
            QCOMPARE(
                call("POST", "/employees/" + c.code + "/deductions", {{"deduction_type_id", medical}}).status,
                200);
        }
        const qint64 rid = createRun("2027-02-01", "2027-02-28", "2027-02-25");
        QCOMPARE(act(rid, "process", noEmails).status, 200);
        for (const Case& c : cases) {
            const QJsonObject p = slipOf(rid, c.code);
            QVERIFY2(!p.isEmpty(), qPrintable(c.code));
            QCOMPARE(centsOf(p.value("medical_credit")), c.credit);
            QCOMPARE(centsOf(p.value("tax_deduction")), c.paye);
            QCOMPARE(centsOf(p.value("medical_aid_deduction")), 300'000);
        }
    }
    // A bonus entered on a draft run is taxed as irregular pay, shown as its own line and certified
    // under 3605. By hand, R 30 000 a month at 40: 360 000 → 44 118 + 26 % of 114 900 − 17 820 =
    // 56 172 → R 4 681,00; with R 20 000 more, 380 000 → 61 372, so R 5 200,00 on the bonus.
    void bonusPaidAsIrregular() {
        employee({{"employee_id", "EMP-050"}, {"salary", 30000}, {"date_of_birth", "1986-05-04"}});
        const qint64 rid = createRun("2026-07-01", "2026-07-31", "2026-07-25");
        const QString bonuses = QStringLiteral("/payroll/runs/%1/bonuses").arg(rid);
        QCOMPARE(call("PUT", bonuses + "/EMP-050", {{"amount", -5}}).status, 422);
        QCOMPARE(call("PUT", bonuses + "/EMP-050", {}).status, 422);
        QCOMPARE(call("PUT", bonuses + "/EMP-999", {{"amount", 5}}).status, 404);
        QCOMPARE(call("PUT", bonuses + "/EMP-050", {{"amount", 20000}, {"description", "Mid-year"}}).status,
                 200);
        const QJsonArray listed = data(call("GET", bonuses)).value("bonuses").toArray();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(centsOf(listed.first().toObject().value("amount")), 2'000'000);

        QCOMPARE(act(rid, "process", noEmails).status, 200);
        QCOMPARE(call("PUT", bonuses + "/EMP-050", {{"amount", 1}}).status, 409);
        const QJsonObject p = slipOf(rid, "EMP-050");
        QVERIFY(!p.isEmpty());
        QCOMPARE(centsOf(p.value("tax_deduction")), 468'100 + 520'000);
        QCOMPARE(centsOf(p.value("irregular_amount")), 2'000'000);
        QCOMPARE(centsOf(p.value("gross_salary")), 5'000'000);
        QJsonObject bonusLine;
        for (const QJsonValue& l : p.value("earnings").toArray())
            if (l.toObject().value("name").toString() == "Bonus: Mid-year") bonusLine = l.toObject();
        QCOMPARE(centsOf(bonusLine.value("amount")), 2'000'000);

        QHash<int, qint64> codes;
        for (const QJsonValue& c : data(call("GET", "/payroll/irp5?tax_year=2026")).value("items").toArray())
            if (c.toObject().value("employee_code").toString() == "EMP-050")
                for (const QJsonValue& v : c.toObject().value("codes").toArray())
                    codes.insert(v.toObject().value("code").toInt(), centsOf(v.toObject().value("amount")));
        QCOMPARE(codes.value(3601), 3'000'000);
        QCOMPARE(codes.value(3605), 2'000'000);
    }
};

QTEST_GUILESS_MAIN(PayrollRunsServiceTest)
#include "test_payroll_runs_service.moc"
