// A payslip's PDF made by the service through the PDF service, read back as text: every line and
// total is on the page; and the same PDF attached to the payslip's e-mail.
#include "Money.h"
#include "PdfFixture.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

class PayslipPdfServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QString token;
    qint64 pid = 0;

    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail), body, token);
    }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(pdf.start("service-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "service-key");
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("payslips@karoo.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
    }

    void pdfHoldsEveryLineAndTotal() {
        QCOMPARE(call("POST", "/employees",
                      {{"employee_id", "EMP-042"},
                       {"first_name", "Naledi"},
                       {"last_name", "Mokoena"},
                       {"email", "naledi@karoo.co.za"},
                       {"phone", "+27821234567"},
                       {"position", "Site Manager"},
                       {"department", "Projects"},
                       {"hire_date", "2025-03-01"},
                       {"salary", 32000}})
                     .status,
                 201);
        call("POST", "/employees/EMP-042/overtime",
             {{"date", "2026-06-10"}, {"hours", 3}, {"rate_value", 1.5}, {"approved", true}});
        call("POST", "/employees/EMP-042/commissions",
             {{"date", "2026-06-12"}, {"amount", 2500}, {"description", "Rosebank"}, {"status", "approved"}});
        const qint64 rid = data(call("POST", "/payroll/runs",
                                     {{"pay_period_start", "2026-06-01"},
                                      {"pay_period_end", "2026-06-30"},
                                      {"payment_date", "2026-06-25"}}))
                               .value("run")
                               .toObject()
                               .value("id")
                               .toInteger();
        QCOMPARE(call("PUT", QStringLiteral("/payroll/runs/%1/bonuses/EMP-042").arg(rid),
                      {{"amount", "5 000,00"}, {"description", "Mid-year bonus"}})
                     .status,
                 200);
        const auto processed = call("POST", QStringLiteral("/payroll/runs/%1/process").arg(rid),
                                    {{"send_emails", true}, {"attach_pdf", true}});
        QCOMPARE(processed.status, 200);
        QCOMPARE(data(processed).value("emails").toObject().value("waiting").toInt(),
                 1); // no mail server here

        const QJsonArray items =
            data(call("GET", QStringLiteral("/payslips?run_id=%1").arg(rid))).value("items").toArray();
        const qint64 id = items[0].toObject().value("id").toInteger();
        const QJsonObject p =
            data(call("GET", QStringLiteral("/payslips/%1").arg(id))).value("payslip").toObject();
        const auto file = call("GET", QStringLiteral("/payslips/%1/pdf").arg(id));
        QCOMPARE(file.status, 200);
        QVERIFY(file.raw.startsWith("%PDF"));
        const QString text = PdfFixture::text(file.raw);
        auto shown = [&](const QString& label, const QJsonValue& amount) {
            const QString money = Money::fromJsonOrZero(amount).display().replace(QChar(0x00A0), ' ');
            QVERIFY2(text.contains(label), qPrintable(label + " missing from:\n" + text));
            QVERIFY2(text.contains(money), qPrintable(money + " (" + label + ") missing from:\n" + text));
        };
        QVERIFY(text.contains("Naledi Mokoena"));
        QVERIFY(text.contains("EMP-042"));
        QVERIFY(text.contains("25 June 2026"));
        QVERIFY(text.contains("01–30 Jun 2026"));
        bool bonusLine = false;
        for (const QJsonValue& v : p.value("earnings").toArray())
            bonusLine = bonusLine || Money::fromJsonOrZero(v.toObject().value("amount")).cents() == 500000;
        QVERIFY2(bonusLine, "the bonus is a line of its own");
        QVERIFY2(text.contains("Mid-year bonus"), qPrintable(text));
        for (const QJsonValue& v : p.value("earnings").toArray())
            shown(v.toObject().value("name").toString().left(20), v.toObject().value("amount"));
        shown("Tax", p.value("tax_deduction"));
        shown("UIF", p.value("uif_deduction"));
        shown("Gross Pay", p.value("gross_salary"));
        shown("Total Deductions", p.value("total_deductions"));
        shown("Net Pay", p.value("net_salary"));
        shown("Total Employer Contributions", p.value("employer_contributions").toObject().value("total"));
        QVERIFY(text.contains("This payslip is generated by Norvy."));

        // The e-mail carries the same document.
        const QJsonArray outbox = server.outbox();
        QJsonObject mail;
        for (const QJsonValue& m : outbox)
            if (m.toObject().value("to").toString() == "naledi@karoo.co.za") mail = m.toObject();
        const QJsonArray attachments = mail.value("attachments").toArray();
        QCOMPARE(attachments.size(), 1);
        QCOMPARE(attachments[0].toObject().value("file_name").toString(), "payslip-EMP-042-1.pdf");
        QCOMPARE(attachments[0].toObject().value("content_type").toString(), "application/pdf");
    }
};

QTEST_GUILESS_MAIN(PayslipPdfServiceTest)
#include "test_payslip_pdf_service.moc"
