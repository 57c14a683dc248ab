// The business report PDF writer on its own: documents read back with pdftotext (every table row
// over several pages, the layout's sections, labels and recommendations, page numbers), and pages
// saved as PNG for looking at (NORVY_SHOTS names a folder).
#include "documents/ReportValues.h"
#include "documents/ReportWriter.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class ReportWriterTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // The document's text as pdftotext reads it, and its page count.
    QString text(const QByteArray& pdf, const QString& name, int* pages = nullptr) {
        const QString path = dir.filePath(name + ".pdf");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(pdf);
        f.close();
        QProcess p;
        p.start("pdftotext", {"-layout", path, "-"});
        p.waitForFinished(30000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (pages) *pages = int(out.count('\f'));
        if (const QString shots = qEnvironmentVariable("NORVY_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            QFile::copy(path, shots + "/" + name + ".pdf");
            QProcess::execute("pdftoppm", {"-png", "-r", "60", path, shots + "/" + name});
        }
        return out.simplified(); // pdftotext lays columns out with runs of blanks
    }
    static QJsonObject business() {
        QJsonArray services, months;
        for (int i = 1; i <= 200; ++i)
            services.append(QJsonObject{{"name", QStringLiteral("Service row %1").arg(i, 3, 10, QChar('0'))},
                                        {"category", i % 2 ? "Plumbing" : "Electrical"},
                                        {"rate", 450 + i},
                                        {"unit", "hour"},
                                        {"is_active", i % 7 != 0}});
        for (int m = 1; m <= 12; ++m)
            months.append(QJsonObject{
                {"ym", QStringLiteral("2026-%1").arg(m, 2, 10, QChar('0'))}, {"c", m}, {"amount", m * 1000}});
        return QJsonObject{
            {"generated_at", "2027-01-02T12:05:00.000Z"},
            {"portfolio", QJsonObject{{"name", "Mthembu Plumbing (Pty) Ltd"},
                                      {"role", "owner"},
                                      {"email", "accounts@mthembu.co.za"},
                                      {"phone", "+27 21 555 0134"},
                                      {"address", "12 Loop Street, Cape Town, 8001"}}},
            {"sections",
             QJsonObject{
                 {"portfolio_basics", QJsonObject{{"data", QJsonObject{{"currency", "ZAR"}}}}},
                 {"revenue",
                  QJsonObject{
                      {"total_billed", 1000}, {"total_paid", 250}, {"outstanding", 750}, {"overdue", 300}}},
                 {"clients", QJsonObject{{"total_clients", 40},
                                         {"clients_with_overdue_invoices", 10},
                                         {"top_clients",
                                          QJsonArray{QJsonObject{{"name", "Karoo Solar"}, {"revenue", 5000}},
                                                     QJsonObject{{"id", 9}, {"revenue", 2500}}}}}},
                 {"invoices", QJsonObject{{"by_status",
                                           QJsonObject{{"paid", QJsonObject{{"count", 6}, {"amount", 600}}},
                                                       {"sent", QJsonObject{{"count", 4}, {"amount", 400}}}}},
                                          {"overdue", QJsonObject{{"count", 2}, {"amount", 300}}},
                                          {"monthly_last_12", months}}},
                 {"services", QJsonObject{{"list", services}, {"total_services", 200}}},
                 {"risk_flags",
                  QJsonArray{"Outstanding ratio above 70%", "Two clients owe more than 90 days"}}}}};
    }

private slots:
    void valuesAreWrittenAsTheLayoutSays_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("nothing") << QJsonValue() << "—";
        QTest::newRow("grouped number") << QJsonValue(1234567) << "1 234 567";
        QTest::newRow("boolean") << QJsonValue(true) << "Yes";
        QTest::newRow("date") << QJsonValue("2025-03-15") << "Mar 15, 2025, 12:00 AM";
        QTest::newRow("blank text") << QJsonValue("   ") << "—";
        QTest::newRow("list") << QJsonValue(QJsonArray{1, 2, 3}) << "3 items";
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << "1 fields";
    }
    void valuesAreWrittenAsTheLayoutSays() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, written);
        QCOMPARE(report_values::dumpValue(value), written);
    }

    void moneyFollowsTheCurrency() {
        QCOMPARE(report_values::money(1234.5, "ZAR"), "R 1 234,50");
        QVERIFY(report_values::money(1234.5, "USD").contains("1,234.50"));
        QCOMPARE(report_values::humanised("total_billed"), "Total Billed");
    }

    void logoAddresses() {
        QVERIFY(report_writer::logoAddress("/uploads/logo.png").endsWith("/uploads/logo.png"));
        QCOMPARE(report_writer::logoAddress("/logo.png"), "norvy://app/logo.png");
        QCOMPARE(report_writer::logoAddress("https://cdn.example/l.png"), "https://cdn.example/l.png");
    }

    // 200 service rows flow over several pages and every one is there, with the header repeated.
    void businessSections() {
        int pages = 0;
        const QString t =
            text(report_writer::draw("Portfolio Full Report", business()), "business-report", &pages);
        QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
        for (int i = 1; i <= 200; ++i)
            QVERIFY2(t.contains(QStringLiteral("Service row %1").arg(i, 3, 10, QChar('0'))),
                     qPrintable(QString::number(i)));
        for (const char* expected : {"Portfolio Business Report",
                                     "Generated: Jan 2, 2027",
                                     "Powered by Plimor",
                                     "Portfolio Details",
                                     "Mthembu Plumbing (Pty) Ltd",
                                     "accounts@mthembu.co.za",
                                     "Key Metrics",
                                     "Revenue (Billed)",
                                     "Clients (Overdue)",
                                     "Portfolio Snapshot",
                                     "Clients Overdue",
                                     "10 (25%)",
                                     "Invoices Overdue",
                                     "2 (20%)",
                                     "Revenue Summary",
                                     "R 1 000,00",
                                     "Current: 75% outstanding of billed",
                                     "Critical: Immediate follow-up recommended.",
                                     "Clients Summary",
                                     "Top Clients (2)",
                                     "Karoo Solar",
                                     "Client 9",
                                     "Invoices Summary",
                                     "Invoice Status Breakdown",
                                     "Monthly Trend (Last 12)",
                                     "2026/12",
                                     "Overdue Invoices",
                                     "Recommendation: Follow up promptly to improve cash flow.",
                                     "Services (200)",
                                     "Services Summary",
                                     "Total Services: 200",
                                     "Module Status: Enabled",
                                     "Risk Flags",
                                     "Two clients owe more than 90 days",
                                     "Plimor Business Intelligence"})
            QVERIFY2(t.contains(expected), expected);
        QVERIFY(t.count("Service Name") >= 5); // 200 rows fill five pages or more, each with the header row
        for (int n = 1; n <= pages; ++n)
            QVERIFY2(t.contains(QStringLiteral("Page %1").arg(n)), qPrintable(QString::number(n)));
    }

    void ratioAdvice_data() {
        QTest::addColumn<int>("outstanding");
        QTest::addColumn<QString>("advice");
        QTest::newRow("75 is critical") << 750 << "Critical: Immediate follow-up recommended.";
        QTest::newRow("41 is watch") << 410 << "Watch: Improve collections to reduce risk.";
        QTest::newRow("40 is healthy") << 400 << "Healthy: Maintain current follow-up cadence.";
    }
    void ratioAdvice() {
        QFETCH(int, outstanding);
        QFETCH(QString, advice);
        const QJsonObject data{
            {"sections",
             QJsonObject{{"revenue", QJsonObject{{"total_billed", 1000}, {"outstanding", outstanding}}}}}};
        const QString t = text(report_writer::draw("Revenue Report", data), "revenue");
        QVERIFY(t.contains(advice));
        QVERIFY(!t.contains("Portfolio Snapshot")); // only a full report has it
        QVERIFY(!t.contains("Portfolio Details"));
    }

    void noOverdueInvoices() {
        const QJsonObject data{
            {"sections",
             QJsonObject{
                 {"invoices", QJsonObject{{"by_status",
                                           QJsonObject{{"paid", QJsonObject{{"count", 3}, {"amount", 300}}}}},
                                          {"overdue", QJsonObject{{"count", 0}, {"amount", 0}}}}}}}};
        const QString t = text(report_writer::draw("Invoices Report", data), "invoices");
        QVERIFY(QRegularExpression(R"(Overdue %\s+0%)").match(t).hasMatch());
        QVERIFY(!t.contains("Overdue Invoices"));
    }

    // A project report (no sections): the generic dump, every task of a long list, pages numbered.
    void projectReportDump() {
        QJsonArray tasks;
        for (int i = 1; i <= 200; ++i)
            tasks.append(QJsonObject{{"id", i},
                                     {"title", QStringLiteral("Task row %1").arg(i, 3, 10, QChar('0'))},
                                     {"status", "todo"},
                                     {"due_date", "2027-02-01"},
                                     {"completion_percentage", i % 100},
                                     {"task_status_label", "Due in 30 days"}});
        const QJsonObject data{
            {"project", QJsonObject{{"id", 7}, {"name", "Sea Point renovation"}, {"status", "active"}}},
            {"client", QJsonObject{{"company", "Mthembu Plumbing (Pty) Ltd"}}},
            {"tasks", tasks},
            {"financial_metrics", QJsonObject{{"cost", 2025}, {"budget_used_percentage", 20}}},
            {"generated_at", "2027-01-02T12:05:00.000Z"},
            {"note", "Handed over on site"}};
        int pages = 0;
        const QString t = text(report_writer::draw("Project Report", data), "project-report", &pages);
        QVERIFY(pages >= 4);
        for (int i = 1; i <= 200; ++i)
            QVERIFY2(t.contains(QStringLiteral("Task row %1").arg(i, 3, 10, QChar('0'))),
                     qPrintable(QString::number(i)));
        for (const char* expected :
             {"Project Report", "Report Summary", "Handed over on site", "Project", "Sea Point renovation",
              "Financial Metrics", "Budget Used Percentage", "Tasks", "Title", "Due Date", "Feb 1, 2027"})
            QVERIFY2(t.contains(expected), expected);
        QVERIFY(!t.contains("Key Metrics"));
        QVERIFY(t.contains(QStringLiteral("Page %1").arg(pages)));
    }

    void logoInTheHeader() {
        QImage logo(64, 64, QImage::Format_RGB32);
        logo.fill(QColor(37, 99, 235));
        const QByteArray with = report_writer::draw("Project Report", {{"name", "x"}}, logo);
        QVERIFY(with.size() > report_writer::draw("Project Report", {{"name", "x"}}).size());
        QVERIFY(text(with, "logo").contains("Portfolio Business Report"));
    }
};

QTEST_MAIN(ReportWriterTest)
#include "test_report_writer.moc"
