// Payment reminders and recurring invoices run by `norvy-server --run-due-at` with the clock
// given: a month of days passed, each day run by two servers at once on the one database, and
// every reminder and invoice made exactly once, none after payment or after a schedule ends.
#include "PdfFixture.h"
#include "ServerFixture.h"

#include <QDate>
#include <QJsonArray>
#include <QProcess>
#include <QtTest>

class DueWorkServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QString token;
    qint64 pid = 0, clientId = 0;

    static QDate day(int offset) { return ServerFixture::businessToday().addDays(offset); }
    static QString iso(int offset) { return day(offset).toString(Qt::ISODate); }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    QString at(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }

    // Two servers run the day at 10:00 in Johannesburg together.
    void runDay(int offset) {
        const QString instant = QDateTime(day(offset), QTime(8, 0), QTimeZone::utc()).toString(Qt::ISODate);
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setProcessEnvironment(server.process().processEnvironment());
            p->start(NORVY_SERVER_BIN, {"--database", server.databasePath(), "--run-due-at", instant});
        }
        for (QProcess* p : {&a, &b}) {
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
    }

    qint64 invoiceDue(int dueOffset) {
        const auto a = server.call(
            "POST", at("/invoices"),
            {{"client_id", clientId},
             {"status", "sent"},
             {"issue_date", iso(0)},
             {"due_date", iso(dueOffset)},
             {"tax_rate", 15},
             {"items", QJsonArray{QJsonObject{
                           {"description", "Service"}, {"quantity", 1}, {"unit_price", "100.00"}}}}},
            token);
        return data(a).value("invoice").toObject().value("id").toInteger();
    }

    qint64 schedule(const QJsonObject& extra) {
        QJsonObject body{
            {"client_id", clientId},
            {"frequency", "weekly"},
            {"tax_rate", 15},
            {"items", QJsonArray{QJsonObject{
                          {"description", "Garden service"}, {"quantity", 1}, {"unit_price", "450.00"}}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        const auto a = server.call("POST", at("/recurring-invoices"), body, token);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("recurring_invoice").toObject().value("id").toInteger();
    }
    QStringList madeOn(qint64 id) {
        QStringList days;
        const auto a = server.call("GET", at(QStringLiteral("/recurring-invoices/%1").arg(id)), {}, token);
        for (const QJsonValue& v : data(a).value("recurring_invoice").toObject().value("invoices").toArray())
            days << v.toObject().value("run_date").toString() + " " + v.toObject().value("status").toString();
        return days;
    }
    QStringList remindedOn(qint64 invoiceId) {
        QStringList days;
        const auto a = server.call("GET", at(QStringLiteral("/invoices/%1").arg(invoiceId)), {}, token);
        for (const QJsonValue& v : data(a).value("invoice").toObject().value("reminders").toArray())
            days << v.toObject().value("reminder_day").toString() + " " +
                        v.toObject().value("kind").toString();
        return days;
    }
    QString numberOf(qint64 invoiceId) {
        return data(server.call("GET", at(QStringLiteral("/invoices/%1").arg(invoiceId)), {}, token))
            .value("invoice")
            .toObject()
            .value("invoice_number")
            .toString();
    }
    int mailsAbout(const QString& subjectPart) {
        int n = 0;
        for (const QJsonValue& m : server.outbox())
            n += m.toObject().value("subject").toString().contains(subjectPart);
        return n;
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(pdf.start("due-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "due-key");
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("due@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        auto a = server.call("POST", at("/clients"),
                             {{"first_name", "Ayanda"},
                              {"last_name", "Nkosi"},
                              {"email", "ayanda@example.co.za"},
                              {"company", "Nkosi Gardens"},
                              {"address", "7 Jan Smuts Avenue"},
                              {"city", "Johannesburg"},
                              {"state", "Gauteng"},
                              {"zip_code", "2196"}},
                             token);
        clientId = data(a).value("client").toObject().value("id").toInteger();
        QVERIFY2(clientId > 0, a.raw.constData());
        a = server.call(
            "PUT", at("/settings/invoice"),
            {{"reminders_enabled", true}, {"reminder_days_before_due", 3}, {"reminder_days_after_due", 7}},
            token);
        QVERIFY2(a.status == 200, a.raw.constData());
    }

    void a_month_of_days_does_everything_once() {
        const qint64 unpaid = invoiceDue(10), paidLater = invoiceDue(5);
        const qint64 weekly = schedule({{"start_date", iso(0)}, {"count", 3}, {"send", true}});
        const qint64 monthly =
            schedule({{"frequency", "monthly"}, {"start_date", iso(2)}, {"end_date", iso(20)}});
        const qint64 paused = schedule({{"start_date", iso(1)}});
        QCOMPARE(
            server.call("POST", at(QStringLiteral("/recurring-invoices/%1/pause").arg(paused)), {}, token)
                .status,
            200);
        // Days missed before the first run are made once, on it.
        const qint64 late = schedule({{"start_date", iso(-20)}, {"end_date", iso(-1)}});

        for (int d = 0; d <= 30; ++d) {
            runDay(d);
            if (d == 6) // paid after its reminders before and on the due date
                QCOMPARE(
                    server
                        .call("POST", at(QStringLiteral("/invoices/%1/record-payment").arg(paidLater)),
                              {{"amount", "115.00"}, {"payment_date", iso(0)}, {"payment_method", "eft"}},
                              token)
                        .status,
                    200);
        }
        runDay(10); // a day run again does nothing again

        QCOMPARE(remindedOn(unpaid),
                 QStringList({iso(7) + " before", iso(10) + " due", iso(17) + " after", iso(24) + " after"}));
        QCOMPARE(remindedOn(paidLater), QStringList({iso(2) + " before", iso(5) + " due"}));
        // One e-mail for each reminder kept (the weekly invoices, unpaid, have theirs too).
        QCOMPARE(mailsAbout("Reminder: invoice " + numberOf(unpaid) + " "), 4);
        QCOMPARE(mailsAbout("Reminder: invoice " + numberOf(paidLater) + " "), 2);
        QCOMPARE(madeOn(weekly), QStringList({iso(0) + " sent", iso(7) + " sent", iso(14) + " sent"}));
        QCOMPARE(madeOn(monthly), QStringList({iso(2) + " draft"}));
        QCOMPARE(madeOn(paused), QStringList());
        QCOMPARE(madeOn(late), QStringList({iso(-20) + " draft", iso(-13) + " draft", iso(-6) + " draft"}));
        // The weekly invoices went to the client with their PDFs; drafts went nowhere.
        int withPdf = 0;
        for (const QJsonValue& m : server.outbox()) {
            const QJsonObject mail = m.toObject();
            if (mail.value("subject").toString().startsWith("Invoice INV-"))
                withPdf += mail.value("attachments").toArray().size() == 1;
        }
        QCOMPARE(withPdf, 3);
    }

    void schedules_are_checked_and_kept_to_their_portfolio() {
        auto a = server.call("POST", at("/recurring-invoices"),
                             {{"frequency", "daily"}, {"client_id", clientId}}, token);
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors").toObject().contains("frequency"));
        QVERIFY(a.body.value("errors").toObject().contains("start_date"));
        const qint64 id = schedule({{"start_date", iso(5)}});
        a = server.call("PATCH", at(QStringLiteral("/recurring-invoices/%1").arg(id)),
                        {{"frequency", "yearly"}, {"send", true}}, token);
        QVERIFY2(a.status == 200, a.raw.constData());
        QCOMPARE(data(a).value("recurring_invoice").toObject().value("frequency").toString(),
                 QString("yearly"));
        a = server.call("GET", at("/recurring-invoices"), {}, token);
        const QJsonObject listed = data(a).value("recurring_invoices").toArray().first().toObject();
        QCOMPARE(listed.value("id").toInteger(), id);
        QCOMPARE(listed.value("client_name").toString(), QString("Nkosi Gardens"));
        const QString other = server.registerUser("other-due@example.co.za")
                                  .value("tokens")
                                  .toObject()
                                  .value("access_token")
                                  .toString();
        QCOMPARE(server.call("GET", at(QStringLiteral("/recurring-invoices/%1").arg(id)), {}, other).status,
                 404);
    }
};

QTEST_GUILESS_MAIN(DueWorkServiceTest)
#include "test_due_work_service.moc"
