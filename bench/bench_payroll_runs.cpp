// Processing a payroll run of 1,000 employees (a tenth with approved overtime, a tenth with a
// commission): the time of the process call alone, from request to answer, for several months
// in turn, and the run's payslip list read back after it. Prints medians; nothing asserts on
// time, but a run that does not make 1,000 payslips ends with a failure.
//   bench_payroll_runs [months]
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int months = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int employees = 1000;
    QTemporaryDir dir;
    QProcess server;
    const int port = startBenchServer(server, dir.filePath("bench.db"));
    if (!port) return fprintf(stderr, "the server did not start\n"), 1;
    httplib::Client http("127.0.0.1", port);
    http.set_read_timeout(300);
    const BenchAccount account = signUpBenchAccount(http, "payroll-bench@example.co.za");

    for (int i = 0; i < employees; ++i) {
        const QString code = QStringLiteral("B%1").arg(i, 4, 10, QChar('0'));
        postJson(http, account.base + "/employees",
                 {{"employee_id", code},
                  {"first_name", "Employee"},
                  {"last_name", QString::number(i)},
                  {"email", QStringLiteral("e%1@example.co.za").arg(i)},
                  {"phone", "+27821234567"},
                  {"position", "Operator"},
                  {"department", "Plant"},
                  {"hire_date", "2025-03-01"},
                  {"salary", 8000 + (i % 50) * 3000}});
        for (int m = 0; m < months; ++m) {
            const QString day = QStringLiteral("2026-%1-10").arg(3 + m, 2, 10, QChar('0'));
            if (i % 10 == 0)
                postJson(http, account.base + "/employees/" + code.toStdString() + "/overtime",
                         {{"date", day}, {"hours", 4}, {"rate_value", 1.5}, {"approved", true}});
            if (i % 10 == 5)
                postJson(http, account.base + "/employees/" + code.toStdString() + "/commissions",
                         {{"date", day}, {"amount", 1500}, {"status", "approved"}});
        }
    }

    QList<double> processing, listing;
    for (int m = 0; m < months; ++m) {
        const QDate first(2026, 3 + m, 1);
        const qint64 rid = postJson(http, account.base + "/payroll/runs",
                                    {{"pay_period_start", first.toString(Qt::ISODate)},
                                     {"pay_period_end", first.addMonths(1).addDays(-1).toString(Qt::ISODate)},
                                     {"payment_date", first.addDays(24).toString(Qt::ISODate)}})
                               .value("run")
                               .toObject()
                               .value("id")
                               .toInteger();
        const std::string run = account.base + "/payroll/runs/" + std::to_string(rid);
        QElapsedTimer t;
        t.start();
        const QJsonObject result = postJson(http, run + "/process", {{"send_emails", false}});
        processing << t.nsecsElapsed() / 1e6;
        if (result.value("created_payslips").toInt() != employees)
            return fprintf(stderr, "month %d made %d payslips\n", m + 1,
                           result.value("created_payslips").toInt()),
                   1;
        t.restart();
        const QJsonObject page =
            replyData(http.Get(account.base + "/payslips?run_id=" + std::to_string(rid) + "&limit=100"));
        listing << t.nsecsElapsed() / 1e6;
        if (page.value("items").toArray().size() != 100) return fprintf(stderr, "short payslip page\n"), 1;
    }
    printf("process a run of %d employees: median %.1f ms over %d months (min %.1f, max %.1f)\n", employees,
           median(processing), months, *std::min_element(processing.begin(), processing.end()),
           *std::max_element(processing.begin(), processing.end()));
    printf("first page of its payslips (100): median %.1f ms\n", median(listing));
    server.terminate();
    server.waitForFinished();
    return 0;
}
