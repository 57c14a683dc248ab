// The screens a new business meets in its first hour, drawn on the demo portfolio at 1366×768 and
// in an 800 px window, light and dark: the invoice list, an invoice, the create screen, the client
// dialog, the batch grid, the mail settings and the outbox. With NORVY_SCREENSHOT_DIR set, saves each.
#include "AppHarness.h"
#include "PdfFixture.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "clients/ClientDialog.h"
#include "clients/ClientListScreen.h"
#include "nav/Router.h"

#include <QtTest>

using namespace steps;

class FirstHourLooksTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf; // a sent invoice carries its PDF, as the program's own PDF service makes it
    QJsonObject payload;
    qint64 invoice = 0;

private slots:
    void initTestCase() {
        server.setEnv("NORVY_DEMO_PASSWORD", "Demo-looks-1a");
        QVERIFY(pdf.start("looks-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "looks-key");
        QVERIFY(server.start({"--demo"}));
        const auto signIn = server.call("POST", "/auth/login",
                                        {{"email", "demo@norvy.co.za"}, {"password", "Demo-looks-1a"}});
        QCOMPARE(signIn.status, 200);
        payload = signIn.body.value("data").toObject();
        const qint64 pid = payload.value("portfolio").toObject().value("id").toInteger();
        const QString t = tokenOf(payload), invoices = QStringLiteral("/portfolios/%1/invoices").arg(pid);
        const qint64 client = addClient(server, t, pid, "Lwazi", "Ndlovu", "Ndlovu Plumbing (Pty) Ltd");
        for (const auto& [price, due] :
             QList<QPair<QString, int>>{{"10064.23", 14}, {"2450.00", -3}, {"899.99", 30}})
            invoice =
                server
                    .call("POST", invoices,
                          {{"client_id", client},
                           {"status", "sent"},
                           {"issue_date", day(-10)},
                           {"due_date", day(due)},
                           {"tax_rate", 15},
                           {"items", QJsonArray{QJsonObject{{"description", "Geyser installation and labour"},
                                                            {"quantity", 1},
                                                            {"unit_price", price}}}}},
                          t)
                    .body.value("data")
                    .toObject()
                    .value("invoice")
                    .toObject()
                    .value("id")
                    .toInteger();
        QVERIFY(invoice > 0);
        const qint64 first = invoice - 2;
        server.call("POST", QStringLiteral("%1/%2/record-payment").arg(invoices).arg(first),
                    {{"amount", "5000"}, {"payment_date", day(0)}, {"payment_method", "eft"}}, t);
        // queued: no mail server is set up
        QCOMPARE(server.call("POST", QStringLiteral("%1/%2/resend").arg(invoices).arg(first), {}, t).status,
                 200);
        invoice = first; // the part-paid one
    }

    void screens_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("width");
        for (const char* theme : {"light", "dark"})
            for (const int width : {1366, 800})
                QTest::addRow("%s-%d", theme, width) << QString(theme) << width;
    }
    void screens() {
        QFETCH(QString, theme);
        QFETCH(int, width);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(payload);
        AppWindow& w = app.open("/billing");
        w.resize(width, 768);
        const QString suffix = QStringLiteral("-%1-%2").arg(theme).arg(width);
        for (const QString& path :
             {QStringLiteral("/billing"), QStringLiteral("/invoice/%1").arg(invoice),
              QStringLiteral("/create-invoice"), QStringLiteral("/bookkeeping/transactions/batch"),
              QStringLiteral("/settings/email"), QStringLiteral("/settings/outbox")}) {
            w.context().router->navigate(path);
            QVERIFY(app.waitSettled());
            QString name = path.mid(1);
            name.replace('/', '-');
            save(&w, name + suffix);
        }
        w.context().router->navigate("/clients");
        QVERIFY(app.waitSettled());
        NewClientDialog* dialog = screen<ClientListScreen>(app)->openCreate();
        QVERIFY(dialog);
        dialog->setField("first_name", "Zanele");
        dialog->setField("last_name", "Khumalo");
        dialog->setField("email", "zanele@example.co.za");
        dialog->setField("phone", "082 555 1234");
        dialog->next();
        dialog->next(); // the address, with Province and Postal Code
        save(dialog, "client-dialog" + suffix);
        save(&w, "client-dialog-behind" + suffix); // the window dimmed behind the open dialog
        dialog->close();
    }
};

QTEST_MAIN(FirstHourLooksTest)
#include "test_first_hour_looks.moc"
