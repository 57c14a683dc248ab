// The start screen's summary over real HTTP: every figure of a small portfolio
// worked out by hand, drafts and quotes left out of what is billed, a part payment and a
// past-due invoice, money received by the day it came in, another portfolio's
// records kept apart, and an outsider refused.
#include "ServerFixture.h"

#include <QDate>
#include <QJsonArray>
#include <QtTest>

class DashboardServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token;
    qint64 pid = 0;
    QDate today; // the portfolio's own today, as the service reads it

    QString day(int offset) const { return today.addDays(offset).toString("yyyy-MM-dd"); }
    QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    QJsonObject overview(qint64 portfolio, const QString& bearer) {
        const auto a = server.call(
            "GET", QStringLiteral("/portfolios/%1/dashboard/overview?portfolio_id=%1").arg(portfolio), {},
            bearer);
        if (a.status != 200) qWarning() << a.status << a.raw;
        return data(a);
    }
    qint64 client(qint64 portfolio, const QString& bearer, const QString& first, const QString& last) {
        return data(server.call("POST", QStringLiteral("/portfolios/%1/clients").arg(portfolio),
                                {{"first_name", first},
                                 {"last_name", last},
                                 {"email", first.toLower() + "@example.co.za"},
                                 {"company", last + " Trading"},
                                 {"address", "12 Long Street"},
                                 {"city", "Cape Town"},
                                 {"state", "Western Cape"},
                                 {"zip_code", "8001"},
                                 {"country", "South Africa"}},
                                bearer))
            .value("client")
            .toObject()
            .value("id")
            .toInteger();
    }
    // One line of `quantity` × `price` at 15 % VAT.
    qint64 invoice(qint64 portfolio, const QString& bearer, qint64 cid, const QString& status,
                   const QString& issued, const QString& due, int quantity, const QString& price) {
        const auto a = server.call("POST", QStringLiteral("/portfolios/%1/invoices").arg(portfolio),
                                   {{"client_id", cid},
                                    {"status", status},
                                    {"issue_date", issued},
                                    {"due_date", due},
                                    {"tax_rate", 15},
                                    {"items", QJsonArray{QJsonObject{{"description", "Bookkeeping services"},
                                                                     {"quantity", quantity},
                                                                     {"unit_price", price}}}}},
                                   bearer);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("invoice").toObject().value("id").toInteger();
    }
    qint64 quote(qint64 cid, const QString& status, int quantity, const QString& price) {
        const auto a = server.call("POST", QStringLiteral("/portfolios/%1/quotes").arg(pid),
                                   {{"client_id", cid},
                                    {"status", status},
                                    {"issue_date", day(-3)},
                                    {"expiry_date", day(27)},
                                    {"tax_rate", 15},
                                    {"items", QJsonArray{QJsonObject{{"description", "Office fit-out"},
                                                                     {"quantity", quantity},
                                                                     {"unit_price", price}}}}},
                                   token);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("quote_id").toInteger();
    }
    void pay(qint64 portfolio, const QString& bearer, qint64 iid, const QString& amount,
             const QString& date) {
        const auto a = server.call(
            "POST", QStringLiteral("/portfolios/%1/invoices/%2/record-payment").arg(portfolio).arg(iid),
            {{"amount", amount}, {"payment_date", date}, {"payment_method", "eft"}}, bearer);
        QVERIFY2(a.status == 200 || a.status == 201, a.raw.constData());
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner =
            server.registerUser("dashboard@example.co.za", "Str0ng!pass", "Naledi", "Khumalo");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        QVERIFY(pid > 0);
    }

    // A new portfolio: zeros everywhere, twelve empty months, empty lists.
    void emptyPortfolio() {
        const QJsonObject o = overview(pid, token);
        today = QDate::fromString(o.value("today").toString(), "yyyy-MM-dd");
        QVERIFY(today.isValid());
        QCOMPARE(o.value("totals").toObject(),
                 (QJsonObject{{"invoices", 0}, {"clients", 0}, {"projects", 0}}));
        const QJsonObject f = o.value("financials").toObject();
        for (const char* key : {"billed_total", "paid_total", "outstanding_total", "overdue_amount"})
            QCOMPARE(f.value(key).toString(), QString("0.00"));
        const QJsonObject months = o.value("payments").toObject().value("by_month_current_year").toObject();
        QCOMPARE(months.size(), 12);
        for (const QJsonValue& m : months)
            QCOMPARE(m.toString(), QString("0.00"));
        QCOMPARE(o.value("revenue").toObject().value("by_month").toArray().size(), 0);
        const QJsonObject recent = o.value("recent").toObject();
        for (const char* list : {"invoices", "payments", "tasks", "clients"})
            QCOMPARE(recent.value(list).toArray().size(), 0);
        QCOMPARE(o.value("tasks").toObject().value("pending").toInt(-1), 0);
        QCOMPARE(o.value("projects").toObject().value("active").toInt(-1), 0);
    }

    void figuresWorkedOutByHand() {
        const qint64 thandi = client(pid, token, "Thandi", "Mokoena"),
                     pieter = client(pid, token, "Pieter", "van der Merwe");
        client(pid, token, "Sipho", "Dlamini"); // a new client with nothing billed
        const QString firstOfMonth = QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd");
        const QString lastYear = QDate(today.year() - 1, 6, 15).toString("yyyy-MM-dd");

        // Thandi: R 1 150,00 due in 20 days, R 150,00 paid today: R 1 000,00 owed.
        const qint64 a1 = invoice(pid, token, thandi, "sent", day(-10), day(20), 1, "1000.00");
        pay(pid, token, a1, "150.00", day(0));
        // Thandi: R 1 150,00 due ten days ago, R 400,00 paid on the 1st: R 750,00 overdue.
        const qint64 a2 = invoice(pid, token, thandi, "sent", day(-40), day(-10), 2, "500.00");
        pay(pid, token, a2, "400.00", firstOfMonth);
        // Pieter: R 2 300,00 pending, nothing paid.
        invoice(pid, token, pieter, "pending", day(-5), day(25), 1, "2000.00");
        // Pieter: R 920,00 billed and paid in full last June.
        const qint64 b2 = invoice(pid, token, pieter, "sent", lastYear, lastYear, 1, "800.00");
        pay(pid, token, b2, "920.00", lastYear);
        // A draft of R 345,00 past its due date: not billed, so neither owed nor overdue.
        invoice(pid, token, pieter, "draft", day(-30), day(-5), 1, "300.00");
        // Quotes are offers, not bills: R 3 450,00 sent counts nowhere; one of R 230,00
        // converted becomes a draft invoice, which is counted as a draft and nothing more.
        quote(thandi, "sent", 2, "1500.00");
        const qint64 converted = quote(pieter, "accepted", 1, "200.00");
        QCOMPARE(
            server
                .call("POST",
                      QStringLiteral("/portfolios/%1/quotes/%2/convert-to-invoice").arg(pid).arg(converted),
                      {}, token)
                .status,
            200);

        const QJsonObject o = overview(pid, token);
        // Four issued invoices; the draft is left out.
        QCOMPARE(o.value("totals").toObject(),
                 (QJsonObject{{"invoices", 4}, {"clients", 3}, {"projects", 0}}));
        // Billed 1150 + 1150 + 2300 + 920; paid 150 + 400 + 920; owed 1000 + 750 + 2300, of which 750 is past
        // due.
        QCOMPARE(o.value("financials").toObject(), (QJsonObject{{"billed_total", "5520.00"},
                                                                {"paid_total", "1470.00"},
                                                                {"outstanding_total", "4050.00"},
                                                                {"overdue_amount", "750.00"}}));
        const QJsonObject byStatus = o.value("invoices").toObject().value("by_status").toObject();
        const auto entry = [](int n, const char* amount) {
            return QJsonObject{{"count", n}, {"amount", amount}};
        };
        QCOMPARE(byStatus.value("paid").toObject(), entry(1, "920.00"));
        QCOMPARE(byStatus.value("overdue").toObject(), entry(1, "750.00"));
        QCOMPARE(byStatus.value("sent").toObject(), entry(1, "1000.00"));
        QCOMPARE(byStatus.value("pending").toObject(), entry(1, "2300.00"));
        QCOMPARE(byStatus.value("draft").toObject(), entry(2, "575.00"));

        // Money received: 150 today and 400 on the 1st of this month; 920 last June.
        const bool firstToday = firstOfMonth == day(0);
        const QJsonObject revenue = o.value("revenue").toObject();
        QCOMPARE(revenue.value("today").toString(), QString(firstToday ? "550.00" : "150.00"));
        QCOMPARE(revenue.value("this_month").toString(), QString("550.00"));
        QCOMPARE(revenue.value("this_year").toString(), QString("550.00"));
        QCOMPARE(revenue.value("all_time").toString(), QString("1470.00"));
        QCOMPARE(revenue.value("by_month").toArray(),
                 (QJsonArray{QJsonObject{{"month", lastYear.left(7)}, {"revenue", "920.00"}},
                             QJsonObject{{"month", day(0).left(7)}, {"revenue", "550.00"}}}));
        const QJsonObject payments = o.value("payments").toObject();
        QCOMPARE(payments.value("this_month").toString(), QString("550.00"));
        const QJsonObject months = payments.value("by_month_current_year").toObject();
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(months.value(QString::number(m)).toString(),
                     QString(m == today.month() ? "550.00" : "0.00"));

        // Thandi and Pieter were billed within 90 days; all three clients are new.
        QCOMPARE(o.value("clients").toObject(), (QJsonObject{{"active_90d", 2}, {"new_30d", 3}}));

        const QJsonObject recent = o.value("recent").toObject();
        const QJsonArray invoices = recent.value("invoices").toArray();
        QCOMPARE(invoices.size(), 6);
        QStringList statuses;
        for (const QJsonValue& v : invoices)
            statuses << v.toObject().value("status").toString();
        // newest first: the converted quote, the draft, last June's, the pending one, the past-due one, the
        // first
        QCOMPARE(statuses, (QStringList{"draft", "draft", "paid", "pending", "overdue", "sent"}));
        const QJsonArray paid = recent.value("payments").toArray();
        QCOMPARE(paid.size(), 3);
        QCOMPARE(paid.at(0).toObject().value("amount").toString(), QString(firstToday ? "400.00" : "150.00"));
        QCOMPARE(paid.at(2).toObject().value("amount").toString(), QString("920.00"));
        QCOMPARE(paid.at(2).toObject().value("payment_date").toString(), lastYear);
        QVERIFY(paid.at(2).toObject().value("invoice_number").toString().startsWith("INV-"));
        QCOMPARE(recent.value("clients").toArray().size(), 3);
        QCOMPARE(recent.value("clients").toArray().at(0).toObject().value("first_name").toString(),
                 QString("Sipho"));
    }

    // Another business's records never reach these figures, and its owner cannot read them.
    void portfoliosKeptApart() {
        const QJsonObject other = server.registerUser("other@example.co.za", "Str0ng!pass", "Johan", "Botha");
        const QString otherToken = other.value("tokens").toObject().value("access_token").toString();
        const qint64 otherPid = other.value("portfolio").toObject().value("id").toInteger();
        const qint64 cid = client(otherPid, otherToken, "Ayanda", "Ndlovu");
        const qint64 iid = invoice(otherPid, otherToken, cid, "sent", day(-1), day(30), 3, "10000.00");
        pay(otherPid, otherToken, iid, "100.00", day(0));

        QCOMPARE(
            overview(otherPid, otherToken).value("financials").toObject().value("billed_total").toString(),
            QString("34500.00"));
        const QJsonObject mine = overview(pid, token);
        QCOMPARE(mine.value("financials").toObject().value("billed_total").toString(), QString("5520.00"));
        QCOMPARE(mine.value("revenue").toObject().value("all_time").toString(), QString("1470.00"));
        QCOMPARE(mine.value("totals").toObject().value("clients").toInt(), 3);

        // The query's portfolio_id points nowhere else: the path decides.
        const auto sneaky = server.call(
            "GET", QStringLiteral("/portfolios/%1/dashboard/overview?portfolio_id=%2").arg(otherPid).arg(pid),
            {}, otherToken);
        QCOMPARE(data(sneaky).value("financials").toObject().value("billed_total").toString(),
                 QString("34500.00"));
        QCOMPARE(
            server.call("GET", QStringLiteral("/portfolios/%1/dashboard/overview").arg(pid), {}, otherToken)
                .status,
            404);
        QCOMPARE(server.call("GET", QStringLiteral("/portfolios/%1/dashboard/overview").arg(pid)).status,
                 401);
    }
};

QTEST_GUILESS_MAIN(DashboardServiceTest)
#include "test_dashboard_service.moc"
