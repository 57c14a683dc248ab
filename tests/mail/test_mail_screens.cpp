// The first e-mail on the embedded default: with no mail server an invoice "sent" says it is
// queued and the outbox screen lists it; a mail server set up from the settings screen sends the
// test message, and the outbox sends the waiting invoice and says so.
#include "AppHarness.h"
#include "PdfFixture.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "SmtpListener.h"
#include "billing/InvoiceDetailScreen.h"
#include "mail/MailSettingsScreen.h"
#include "mail/OutboxScreen.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace steps;

class MailScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QJsonObject owner;
    QString token;
    qint64 pid = 0, invoice = 0;

    QJsonArray outbox() {
        return server.call("GET", QStringLiteral("/portfolios/%1/outbox").arg(pid), {}, token)
            .body.value("data")
            .toObject()
            .value("messages")
            .toArray();
    }

private slots:
    void initTestCase() {
        QVERIFY(pdf.start("mail-key")); // a sent invoice carries its PDF
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "mail-key");
        server.setEnv("NORVY_SMTP_PRIVATE_HOSTS", "1"); // the test's mail server is on loopback
        QVERIFY(server.start());
        owner = server.registerUser("owner@mthembu.co.za");
        token = tokenOf(owner);
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        const qint64 client = addClient(server, token, pid, "Thandi", "Mokoena", "Mokoena Bakery");
        invoice = server
                      .call("POST", QStringLiteral("/portfolios/%1/invoices").arg(pid),
                            {{"client_id", client},
                             {"status", "sent"},
                             {"issue_date", day(0)},
                             {"due_date", day(14)},
                             {"items", QJsonArray{QJsonObject{{"description", "Geyser repair"},
                                                              {"quantity", 1},
                                                              {"unit_price", "1850"}}}}},
                            token)
                      .body.value("data")
                      .toObject()
                      .value("invoice")
                      .toObject()
                      .value("id")
                      .toInteger();
        QVERIFY(invoice > 0);
    }

    void aSentInvoiceSaysItIsQueuedAndTheOutboxListsIt() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open(QStringLiteral("/invoice/%1").arg(invoice));
        QVERIFY(app.waitSettled());
        auto* detail = screen<InvoiceDetailScreen>(app);
        QVERIFY(detail);
        auto* send = child<QPushButton>(app, "sendInvoice");
        QVERIFY(send);
        QVERIFY(waitFor([&] { return send->isEnabled(); }));
        send->click();
        auto* banners = detail->findChild<StatusBanners*>();
        QVERIFY(waitFor([&] { return !banners->error().isEmpty() || !banners->success().isEmpty(); }));
        QVERIFY2(banners->success().isEmpty(), qPrintable(banners->success()));
        QVERIFY2(banners->error().startsWith("Queued: no mail server is set up — Set up e-mail"),
                 qPrintable(banners->error()));
        QVERIFY(banners->error().contains("no public address"));
        QTest::qWait(5500);
        QVERIFY(!banners->error().isEmpty()); // a warning stays until dismissed
        // "Set up e-mail" in it is a link to the mail settings
        auto* said = banners->findChild<QWidget*>("errorBanner")->findChild<QLabel*>();
        QVERIFY(said->text().contains("<a href=\"norvy://app/settings/email\">Set up e-mail</a>"));
        emit said->linkActivated("norvy://app/settings/email");
        QVERIFY(waitFor([&] { return app.path() == "/settings/email"; }));

        app.open("/settings/outbox");
        QVERIFY(app.waitSettled());
        auto* box = screen<OutboxScreen>(app);
        QVERIFY(box);
        QVERIFY(waitFor([&] { return box->list()->records().size() == 1; }));
        const QModelIndex status = box->list()->table()->model()->index(0, 2);
        QCOMPARE(status.data().toString(), "Queued: no mail server");
        save(box, "outbox-queued");
    }

    void aMailServerSetUpInTheProgramSendsAndSaysSo() {
        SmtpListener relay;
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/settings/email");
        QVERIFY(app.waitSettled());
        auto* settings = screen<MailSettingsScreen>(app);
        QVERIFY(settings);
        QVERIFY(
            waitFor([&] { return child<QLabel>(app, "mailStatus")->text().startsWith("No mail server"); }));
        type(settings, "mailHost", "127.0.0.1");
        child<QSpinBox>(app, "mailPort")->setValue(relay.serverPort());
        choose(settings, "mailSecurity", "None (a relay on this machine or network)");
        type(settings, "mailSenderName", "Mthembu Plumbing");
        type(settings, "mailSenderAddress", "accounts@mthembu.co.za");
        child<QPushButton>(app, "sendTestMail")->click();
        QVERIFY(waitFor([&] { return settings->banners()->success() == "Sent to owner@mthembu.co.za."; }));
        QVERIFY(relay.messages.size() >= 1);
        QVERIFY(child<QLabel>(app, "mailStatus")->text().contains("127.0.0.1"));
        save(settings, "mail-settings");
        // Saving woke the sender: the invoice that waited goes out too.
        QVERIFY(waitFor([&] { return relay.messages.size() == 2; }));
        QVERIFY(waitFor([&] { return outbox().at(0).toObject().value("status").toString() == "sent"; }));

        app.open("/settings/outbox");
        QVERIFY(app.waitSettled());
        auto* box = screen<OutboxScreen>(app);
        QVERIFY(waitFor([&] { return box->list()->records().size() == 1; }));
        QCOMPARE(box->list()->table()->model()->index(0, 2).data().toString(), "Sent");
    }
};

QTEST_MAIN(MailScreensTest)
#include "test_mail_screens.moc"
