// The bookkeeping home and the financial overview driven as a user would, against the real
// service: the headline figures and where they come from, the set-up dialog that opens while no
// financial year is set and closes once one is, the overview adopting the stored year with its
// range, tabs, cycle sheet and document; screenshots light and dark at 1366 and 700 px wide
// (NORVY_SCREENSHOT_DIR), and the error with "Retry" once the service is gone.
#include "AppHarness.h"
#include "Money.h"
#include "PdfFixture.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "bookkeeping/BookkeepingHomeScreen.h"
#include "bookkeeping/FinancialOverviewCycleSheet.h"
#include "bookkeeping/FinancialOverviewDocument.h"
#include "bookkeeping/FinancialOverviewScreen.h"
#include "documents/DocumentText.h"
#include "documents/PdfRequest.h"
#include "nav/Router.h"
#include "ui/StateView.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace steps;

class BookkeepingHomeScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me;
    QString token;
    qint64 pid = 0;
    QHash<QString, qint64> accounts;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    void account(const QString& code, const QString& name, const QString& type) {
        accounts.insert(
            name, server
                      .call("POST", path("/bookkeeping/accounts"),
                            {{"account_code", code}, {"account_name", name}, {"account_type", type}}, token)
                      .record("account")
                      .value("id")
                      .toInteger());
    }
    void post(const QString& date, const QString& text, const QString& debit, const QString& credit,
              const QString& amount) {
        server.call("POST", path("/bookkeeping/transactions"),
                    {{"transaction_date", date},
                     {"description", text},
                     {"entries", QJsonArray{QJsonObject{{"account_id", accounts[debit]},
                                                        {"debit_amount", amount},
                                                        {"credit_amount", "0"}},
                                            QJsonObject{{"account_id", accounts[credit]},
                                                        {"debit_amount", "0"},
                                                        {"credit_amount", amount}}}}},
                    token);
    }
    static QString rand(qint64 cents) { return Money::fromCents(cents).display(); }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("bookshome@mthembu.co.za");
        token = tokenOf(me);
        pid = me.value("portfolio")["id"].toInteger();
        account("1000", "Bank", "asset");
        account("4000", "Sales", "revenue");
        account("6000", "Rent", "expense");
        post("2026-04-10", "Geyser installations", "Bank", "Sales", "5000.00");
        post("2026-04-20", "Workshop rent", "Rent", "Bank", "2000.00");
    }

    // No year is set: the dialog opens at once; setting one up closes it and the panel shows the
    // stored year. The calendar year's overview is empty, so revenue falls back on the accounts.
    void homeSetsUpTheYear() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping");
        QVERIFY(app.waitSettled());
        auto* home = screen<BookkeepingHomeScreen>(app);
        QVERIFY(home);
        QTRY_VERIFY(home->isReady());
        QTRY_VERIFY(home->setupDialog() && home->setupDialog()->isVisible());
        QVERIFY(home->text().contains("No FY set"));
        QCOMPARE(home->figure("Total Revenue"), rand(500000));
        QCOMPARE(home->figure("Total Expenses"), rand(200000));
        QTRY_VERIFY2(home->text().contains("Workshop rent"), qPrintable(home->text()));
        QVERIFY(home->text().contains("+" + rand(200000)));
        QVERIFY(home->text().contains("1000 — Bank"));
        home->setYear(2026, 3);
        QTRY_VERIFY(home->text().contains("Selected FY range: 1 Mar 2026 → 28 Feb 2027"));
        home->saveYear(false);
        QTRY_VERIFY(!home->setupDialog()->isVisible());
        QTRY_VERIFY(home->text().contains(
            "Conflicting period exists: 2026 (1 Mar 2026 → 28 Feb 2027) — status open. You can update it."));
        QVERIFY(buttonWithText(home, "Update FY")->isVisibleTo(home));
        // This year's figures come from the ledger now.
        QTRY_COMPARE(home->figure("Net Income"), rand(300000));
        QVERIFY(home->text().contains("Figures from the ledger."));
        home->saveYear(true);
        QTRY_VERIFY(home->text().contains("Requested period from server: 1 Mar 2026 → 28 Feb 2027"));
    }

    void overviewAdoptsTheStoredYear() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping/financial");
        QVERIFY(app.waitSettled());
        auto* o = screen<FinancialOverviewScreen>(app);
        QVERIFY(o);
        QTRY_COMPARE(o->year(), 2026);
        QTRY_COMPARE(o->figure("Total Income"), rand(500000));
        QCOMPARE(o->figure("Net Profit"), rand(300000));
        QVERIFY(o->text().contains("Margin: 60.0%"));
        QCOMPARE(o->cycle().start, QDate(2026, 3, 1));
        QCOMPARE(o->tabs()->count(), 4);
        QCOMPARE(o->tabs()->tabText(0), "Performance");
        // The range chip and a rise in cash are not alarms: only a drop is drawn red.
        int calm = 0;
        for (const QLabel* b : o->findChildren<QLabel*>("badge"))
            if (b->text().startsWith("+") || b->text().contains("Mar 2026")) {
                QVERIFY2(QStringList({"good", "info"}).contains(b->property("tone").toString()),
                         qPrintable(b->text()));
                ++calm;
            }
        QCOMPARE(calm, 2); // "+R 3 000,00" and the year's range
        // A range inside the year keeps its months whole; one out of order falls back on the cycle.
        o->setRange(QDate(2026, 3, 15), QDate(2026, 5, 10));
        QVERIFY(o->text().contains("15 Mar 2026 - 10 May 2026 income total"));
        QCOMPARE(o->figure("Total Income"), rand(500000));
        o->setRange(QDate(2026, 6, 1), QDate(2026, 5, 1));
        QCOMPARE(o->range().start, QDate(2026, 3, 1));
        QVERIFY(buttonWithText(o, "Reset Range")->isVisibleTo(o));
        QCOMPARE(o->fileName(), QStringLiteral("financial-overview_%1_2026.pdf").arg(pid));
        const QString html = financial_overview_document::render(o->documentInput());
        for (const char* e : {"Financial Overview", "Monthly Performance", "Income by Category", "Sales",
                              "Cash Flow Summary", "Assets = Liabilities + Equity"})
            QVERIFY2(html.contains(e), e);
        QVERIFY(html.contains(
            document_text::escapeHtml(document_text::formatDocumentMoney(Money::fromCents(500000)))));
        // Through the real PDF service, read back: every section is in the document.
        PdfFixture pdf;
        QVERIFY(pdf.start("overview-key"));
        QNetworkAccessManager network;
        pdf_request::Result made;
        bool done = false;
        pdf_request::Options options;
        options.fileNamePrefix = o->fileName().chopped(4);
        options.format = "A4";
        options.margin = "8mm 8mm 8mm 8mm";
        pdf_request::requestPdf(
            network, html, options, o, [&](const pdf_request::Result& r) { made = r, done = true; },
            pdf.generateUrl(), "overview-key");
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QVERIFY2(made.ok(), qPrintable(made.error));
        const QString text = PdfFixture::text(made.pdf);
        for (const char* e :
             {"Financial Overview", "Total Income", "Working Capital", "Monthly Performance", "Apr",
              "Income by Category", "Sales", "Expenses by Category", "Rent", "Assets", "Liabilities",
              "Equity", "Cash Flow Summary", "Closing Balance", "Cash Movement Visual", "Generated by"})
            QVERIFY2(text.contains(e), qPrintable(QString(e) + "\n" + text));
        o->openCycleSheet();
        auto* sheet = o->findChild<FinancialOverviewCycleSheet*>();
        QVERIFY(sheet);
        QVERIFY(sheet->payloadLine().contains("-03-01 to "));
        QCOMPARE(sheet->windowTitle(), "Update Financial Cycle");
        sheet->reject();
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
        AppWindow& w = app.open("/bookkeeping");
        for (const QString route : {"/bookkeeping", "/bookkeeping/financial"}) {
            w.resize(1366, 768);
            w.context().router->navigate(route);
            QVERIFY(app.waitSettled());
            QTRY_VERIFY(screen<>(app)->isReady());
            const QString name = route == "/bookkeeping" ? "bookkeeping-home" : "financial-overview";
            save(&w, name + "-1366-" + theme);
            w.resize(700, 768);
            save(&w, name + "-700-" + theme);
        }
    }

    // With the service gone: the error and "Retry", and "—" on the home's cards, never zeros.
    void failedLoadShowsRetry() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/bookkeeping/accounts");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        server.stop();
        w.context().router->navigate("/bookkeeping");
        QVERIFY(app.waitSettled(40000));
        auto* home = screen<BookkeepingHomeScreen>(app);
        QTRY_VERIFY_WITH_TIMEOUT(home->state()->isError(), 40000);
        QVERIFY(buttonWithText(home->state(), "Retry"));
        for (const char* card : {"Total Revenue", "Total Expenses", "Net Income", "Cash Balance"})
            QCOMPARE(home->figure(card), "—");
        save(&w, "bookkeeping-home-error");
        w.context().router->navigate("/bookkeeping/financial");
        QVERIFY(app.waitSettled(40000));
        auto* o = screen<FinancialOverviewScreen>(app);
        QTRY_VERIFY_WITH_TIMEOUT(o->state()->isError(), 40000);
        QVERIFY(buttonWithText(o->state(), "Retry"));
        QCOMPARE(o->figure("Total Income"), "—");
        save(&w, "financial-overview-error");
        QVERIFY(server.start());
    }
};

QTEST_MAIN(BookkeepingHomeScreensTest)
#include "test_bookkeeping_home_screens.moc"
