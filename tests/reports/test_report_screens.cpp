// The five report screens driven as a user would, against the real service: the figures each
// shows from a small portfolio, the presets and the custom range, the tax report's VAT201 and an
// invoice's VAT treatment, the report PDFs read back as text, screenshots light and dark at 1366
// and 700 px wide (NORVY_SCREENSHOT_DIR), and the error with "Retry" once the service is gone.
#include "AppHarness.h"
#include "Money.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "documents/ReportWriter.h"
#include "nav/Router.h"
#include "reports/ClientsReportScreen.h"
#include "reports/InvoicesReportScreen.h"
#include "reports/RevenueReportScreen.h"
#include "reports/ServicesReportScreen.h"
#include "reports/TaxReportScreen.h"
#include "ui/StateView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace steps;

class ReportScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me;
    QString token;
    qint64 pid = 0, exportInvoice = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    qint64 invoice(qint64 client, const QString& status, int issued, int due, int rate,
                   const QString& price) {
        const auto a = server.call(
            "POST", path("/invoices"),
            {{"client_id", client},
             {"status", status},
             {"issue_date", day(issued)},
             {"due_date", day(due)},
             {"tax_rate", rate},
             {"items", QJsonArray{QJsonObject{
                           {"description", "Geyser installation"}, {"quantity", 1}, {"unit_price", price}}}}},
            token);
        return a.body["data"]["invoice"]["id"].toInteger();
    }
    static QString rand(qint64 cents) { return Money::fromCents(cents).display(); }
    // The PDF's text as pdftotext lays it out; with NORVY_SCREENSHOT_DIR set the PDF is kept there.
    static QString pdfText(const QByteArray& pdf, const QString& name) {
        if (const QString keep = qEnvironmentVariable("NORVY_SCREENSHOT_DIR"); !keep.isEmpty()) {
            QDir().mkpath(keep);
            QFile kept(QDir(keep).filePath(name + ".pdf"));
            if (kept.open(QIODevice::WriteOnly)) kept.write(pdf);
        }
        QTemporaryDir dir;
        QFile f(dir.filePath("report.pdf"));
        f.open(QIODevice::WriteOnly);
        f.write(pdf);
        f.close();
        QProcess p;
        p.start("pdftotext", {"-layout", f.fileName(), "-"});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("reportscreens@mthembu.co.za");
        token = tokenOf(me);
        pid = me.value("portfolio")["id"].toInteger();
        const qint64 plumbing =
            addClient(server, token, pid, "Thandi", "Mthembu", "Mthembu Plumbing (Pty) Ltd");
        const qint64 foods = addClient(server, token, pid, "Lindiwe", "Dube", "Lindiwe Foods");
        const qint64 paid = invoice(plumbing, "sent", -10, -5, 15, "1000.00"); // 1 150,00
        QCOMPARE(server.call("POST", path(QStringLiteral("/invoices/%1/record-payment").arg(paid)),
                             {{"amount", "1150.00"}, {"payment_date", day(-4)}, {"payment_method", "eft"}},
                             token)
                         .status /
                     100,
                 2);
        invoice(foods, "sent", -8, -3, 15, "500.00");                // 575,00, past due
        invoice(plumbing, "sent", -2, 10, 15, "200.00");             // 230,00
        exportInvoice = invoice(foods, "sent", -1, 10, 0, "300.00"); // no VAT: zero-rated until marked
        server.call("POST", path("/products"), {{"name", "Geyser installation"}, {"unit_price", "1000"}},
                    token);
    }

    // Billed 2 255,00, paid 1 150,00 (51 %), past due 575,00 (25 %).
    void revenueShowsItsFigures() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/reports/revenue");
        QVERIFY(app.waitSettled());
        auto* s = screen<RevenueReportScreen>(app);
        QVERIFY(s);
        QTRY_VERIFY(s->isReady());
        const QString text = s->text();
        for (const QString& expected :
             {QString("Collection Rate"), QString("51%"), QString("25%"), rand(225500), rand(115000),
              rand(57500), QString("Strong"), QString("Monthly Revenue Trend"), QString("Payment Status"),
              QString("Invoice Status")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QCOMPARE(s->preset(), "last_30d");
        QVERIFY(s->fileName().startsWith("revenue-report-"));
    }

    // Choosing a preset empties the dates; one date keeps "Apply" off and shows "Reset"; both
    // dates load the range; "Reset" returns to the last 30 days.
    void presetsAndTheCustomRange() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/reports/invoices");
        QVERIFY(app.waitSettled());
        auto* s = screen<InvoicesReportScreen>(app);
        QTRY_VERIFY(s->isReady());
        auto* apply = buttonWithText(s, "Apply");
        auto* reset = buttonWithText(s, "Reset");
        QVERIFY(!apply->isEnabled());
        QVERIFY(reset->isHidden());
        buttonWithText(s, "This Month")->click();
        QCOMPARE(s->preset(), "this_month");
        s->setDates(QDate::fromString(day(-20), Qt::ISODate), {});
        QVERIFY(!apply->isEnabled());
        QVERIFY(!reset->isHidden());
        s->setDates(QDate::fromString(day(-9), Qt::ISODate), QDate::fromString(day(-7), Qt::ISODate));
        QVERIFY(apply->isEnabled());
        apply->click();
        QCOMPARE(s->preset(), "");
        QTRY_COMPARE(s->report()["sections"]["date_filter"]["start"].toString(), day(-9));
        QTRY_VERIFY(s->text().contains("Overdue Invoices")); // the past-due invoice of 8 days ago
        reset->click();
        QCOMPARE(s->preset(), "last_30d");
        QTRY_COMPARE(s->report()["sections"]["date_filter"]["preset"].toString(), "last_30d");
        for (const char* label : {"30d", "90d", "This Month", "Prev Month", "This Year"})
            QVERIFY2(buttonWithText(s, label), label);
    }

    void screensShowTheirSections_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("clients") << "/reports/clients"
                                 << QStringList{"Top Clients", "Mthembu Plumbing (Pty) Ltd",
                                                "Overdue Clients", "50%"};
        QTest::newRow("services") << "/reports/services"
                                  << QStringList{"All Services (1)", "Tracked Services", "Total Members: 1",
                                                 "Module: Enabled"};
        QTest::newRow("invoices") << "/reports/invoices"
                                  << QStringList{"Status Breakdown", "Overdue Count", "Monthly Trend"};
    }
    void screensShowTheirSections() {
        QFETCH(QString, route);
        QFETCH(QStringList, expected);
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open(route);
        QVERIFY(app.waitSettled());
        auto* s = screen<ReportScreen>(app);
        QVERIFY(s);
        QTRY_VERIFY(s->isReady());
        for (const QString& e : expected)
            QVERIFY2(s->text().contains(e), qPrintable(e + " in\n" + s->text()));
        const QString pdf = pdfText(
            report_writer::draw(route == "/reports/clients" ? "Clients Report" : "Report", s->pdfData()),
            route.mid(9) + "-report");
        QVERIFY2(pdf.contains("Key Metrics") && pdf.contains("Invoices Summary"), qPrintable(pdf));
    }

    // The VAT return of the tax period, and an invoice marked as an export moves between boxes.
    void taxReportAndItsReturn() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/reports/tax");
        QVERIFY(app.waitSettled());
        auto* s = screen<TaxReportScreen>(app);
        QTRY_VERIFY(s->isReady());
        QTRY_VERIFY(s->findChild<QComboBox*>("vatPeriod")->count() > 1);
        s->setDates(QDate::fromString(day(-30), Qt::ISODate), QDate::fromString(day(0), Qt::ISODate));
        s->load();
        QTRY_VERIFY(s->text().contains("VAT201 Return"));
        QCOMPARE(s->report()["totals"]["invoice_count"].toInt(), 4);
        QVERIFY(s->text().contains(rand(25500))); // every invoice's VAT together
        QCOMPARE(s->report()["vat201"]["boxes"]["2"].toDouble(), 300.0);
        auto* treatment = s->findChild<QComboBox*>(QStringLiteral("treatment_%1").arg(exportInvoice));
        QVERIFY(treatment);
        treatment->setCurrentIndex(treatment->findData("export"));
        emit treatment->activated(treatment->currentIndex());
        QTRY_COMPARE(s->report()["vat201"]["boxes"]["2A"].toDouble(), 300.0);
        QCOMPARE(s->report()["vat201"]["boxes"]["2"].toDouble(), 0.0);
        const QString pdf = pdfText(report_writer::draw("Tax Report", s->pdfData()), "tax-report");
        for (const char* e : {"Tax Report", "Totals", "By Status", "Unpaid", "Items", "Mthembu Plumbing",
                              "Vat201 Return", "Total output tax", "Zero-rated exports"})
            QVERIFY2(pdf.contains(e, Qt::CaseInsensitive), qPrintable(QString(e) + "\n" + pdf));
        // The totals print as money, as the statuses and invoices do, never as a bare "255".
        QVERIFY2(pdf.contains(QRegularExpression("\\bTax\\s+R\\s255,00")), qPrintable(pdf));
        s->setDates({}, {});
        QCOMPARE(s->fileName(), QStringLiteral("tax-report_%1_start_end.pdf").arg(pid));
    }

    void revenuePdfReadsBack() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/reports/revenue");
        QVERIFY(app.waitSettled());
        auto* s = screen<RevenueReportScreen>(app);
        QTRY_VERIFY(s->isReady());
        const QString pdf = pdfText(report_writer::draw("Revenue Report", s->pdfData()), "revenue-report");
        for (const char* e :
             {"Revenue Report", "Key Metrics", "Revenue Summary", "Total Billed", "Outstanding Ratio",
              "Invoice Status Breakdown", "Monthly Trend (Last 12)", "Top Clients (2)",
              "Mthembu Plumbing (Pty) Ltd", "Overdue Invoices", "Services (1)"})
            QVERIFY2(pdf.contains(e), qPrintable(QString(e) + "\n" + pdf));
        QVERIFY(!pdf.contains("Portfolio Snapshot")); // only a full report has the snapshot
    }

    void screenshots_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void screenshots() {
        QFETCH(QString, theme);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(me);
        AppWindow& w = app.open("/reports/revenue");
        for (const QString route : {"revenue", "invoices", "clients", "services", "tax"}) {
            w.resize(1366, 768);
            w.context().router->navigate("/reports/" + route);
            QVERIFY(app.waitSettled());
            QTRY_VERIFY(screen<>(app)->isReady());
            save(&w, "report-" + route + "-1366-" + theme);
            w.resize(700, 768);
            save(&w, "report-" + route + "-700-" + theme);
        }
    }

    // With the service gone: the error and "Retry" in place of every report, never zeros.
    void failedLoadShowsRetry() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/reports/revenue");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        server.stop();
        for (const QString route : {"revenue", "invoices", "clients", "services", "tax"}) {
            w.context().router->navigate("/reports/" + route);
            QVERIFY(app.waitSettled(40000));
            StateView* state =
                route == "tax" ? screen<TaxReportScreen>(app)->state() : screen<ReportScreen>(app)->state();
            QTRY_VERIFY_WITH_TIMEOUT(state->isError(), 40000);
            QVERIFY(!state->isHidden());
            QVERIFY(buttonWithText(state, "Retry"));
            const QString text =
                route == "tax" ? screen<TaxReportScreen>(app)->text() : screen<ReportScreen>(app)->text();
            QVERIFY2(!text.contains("R 0,00") && !text.contains("0%"), qPrintable(text));
            save(&w, "report-" + route + "-error");
        }
        QVERIFY(server.start());
    }
};

QTEST_MAIN(ReportScreensTest)
#include "test_report_screens.moc"
