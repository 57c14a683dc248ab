// Pages of a list over real HTTP: the kept count of a portfolio's rows and each client's invoice
// figures follow every write, and a search answers the same page whether it starts from the search
// index's matches (few) or walks the portfolio's rows in order (many).
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

namespace {
QString tokenOf(const QJsonObject& payload) {
    return payload.value("tokens").toObject().value("access_token").toString();
}
qint64 pidOf(const QJsonObject& payload) {
    return payload.value("portfolio").toObject().value("id").toInteger();
}
QJsonObject clientForm(int i, const QString& company) {
    return {{"first_name", "Thandi"},
            {"last_name", QStringLiteral("Client%1").arg(i, 3, 10, QChar('0'))},
            {"email", QStringLiteral("c%1@example.co.za").arg(i)},
            {"company", company},
            {"address", "1 Main Road"},
            {"city", "Durban"},
            {"state", "KwaZulu-Natal"},
            {"zip_code", "4001"}};
}
} // namespace

class ListPagesTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject owner, other;
    QList<qint64> firms, acmes; // ids, newest first, as the list orders them

    QString clients(const QJsonObject& who) const {
        return QStringLiteral("/portfolios/%1/clients").arg(pidOf(who));
    }
    qint64 add(const QJsonObject& who, int i, const QString& company) {
        const auto made = server.call("POST", clients(who), clientForm(i, company), tokenOf(who));
        if (made.status != 201) return 0;
        return made.body.value("data").toObject().value("client").toObject().value("id").toInteger();
    }
    QJsonObject page(const QJsonObject& who, const QString& query) {
        return server.call("GET", clients(who) + "?" + query, {}, tokenOf(who)).body.value("data").toObject();
    }
    static QList<qint64> ids(const QJsonObject& data) {
        QList<qint64> out;
        for (const QJsonValue& c : data.value("clients").toArray())
            out << c.toObject().value("id").toInteger();
        return out;
    }
    qint64 total(const QJsonObject& who, const QString& query = "page=1") {
        return page(who, query).value("pagination").toObject().value("total").toInteger();
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        owner = server.registerUser("pages@example.co.za");
        other = server.registerUser("other@example.co.za");
        // 54 firms and 6 of Acme: "firm" matches most of the portfolio, "acme" few of it
        for (int i = 0; i < 60; ++i) {
            const bool acme = i % 10 == 0;
            const qint64 id =
                add(owner, i, acme ? QStringLiteral("Acme %1").arg(i) : QStringLiteral("Firm %1").arg(i));
            QVERIFY(id > 0);
            (acme ? acmes : firms).prepend(id);
        }
        // another portfolio's rows share the search index, never its answers
        for (int i = 0; i < 5; ++i)
            QVERIFY(add(other, i, "Firm elsewhere") > 0);
    }

    void searchPages_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("limit");
        QTest::newRow("many matches, first page") << "firm" << 1 << 20;
        QTest::newRow("many matches, a middle page") << "firm" << 2 << 20;
        QTest::newRow("many matches, the last part-filled page") << "firm" << 3 << 20;
        QTest::newRow("few matches") << "acme" << 1 << 20;
        QTest::newRow("few matches over pages") << "acme" << 2 << 4;
        QTest::newRow("past the last page") << "acme" << 3 << 4;
    }
    void searchPages() {
        QFETCH(QString, search);
        QFETCH(int, page);
        QFETCH(int, limit);
        const QList<qint64>& matches = search == "firm" ? firms : acmes;
        const QJsonObject data =
            this->page(owner, QStringLiteral("search=%1&page=%2&limit=%3").arg(search).arg(page).arg(limit));
        QCOMPARE(data.value("pagination").toObject().value("total").toInteger(), matches.size());
        QCOMPARE(ids(data), matches.mid((page - 1) * limit, limit));
    }

    // Lists' filters and reports' keys are read from the query string: a value that is not one
    // answers 422 naming the key, never an empty page or a report of nothing.
    void badQueryValuesAreRefusedByName_data() {
        QTest::addColumn<QString>("target"); // {pid}, {client}: the portfolio and one of its clients
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("key");
        for (const char* list : {"invoices", "quotes"}) {
            const QString target = QStringLiteral("/portfolios/{pid}/%1?client_id=").arg(list);
            QTest::addRow("%s, client_id not a number", list) << target + "{client}" << target + "abc"
                                                              << "client_id";
            QTest::addRow("%s, client_id zero", list) << target + "{client}" << target + "0"
                                                      << "client_id";
            QTest::addRow("%s, client_id negative", list) << target + "{client}" << target + "-4"
                                                          << "client_id";
        }
        const QString journal = "/portfolios/{pid}/bookkeeping/transactions?account_id=";
        QTest::newRow("journal, account_id not a number") << journal + "1" << journal + "cash"
                                                          << "account_id";
        const QString report = "/client-reports/%1?portfolio_id={pid}&client_id=";
        QTest::newRow("report without a client")
            << QString(report).arg("overview") + "{client}" << QString(report).arg("overview") << "client_id";
        QTest::newRow("report, start date not a date")
            << QString(report).arg("financial-summary") + "{client}&start_date=2026-03-01"
            << QString(report).arg("financial-summary") + "{client}&start_date=2026-13-01"
            << "start_date";
        QTest::newRow("report, format not offered") << QString(report).arg("export") + "{client}&format=csv"
                                                    << QString(report).arg("export") + "{client}&format=xml"
                                                    << "format";
    }
    void badQueryValuesAreRefusedByName() {
        QFETCH(QString, target);
        QFETCH(QString, bad);
        QFETCH(QString, key);
        const auto fill = [&](QString t) {
            return t.replace("{pid}", QString::number(pidOf(owner)))
                .replace("{client}", QString::number(firms.first()));
        };
        const auto refused = server.call("GET", fill(bad), {}, tokenOf(owner));
        QCOMPARE(refused.status, 422);
        QVERIFY2(refused.body.value("errors").toObject().contains(key), refused.raw.constData());
        const auto fine = server.call("GET", fill(target), {}, tokenOf(owner));
        QVERIFY2(fine.status == 200, fine.raw.constData());
    }

    void theFiguresComeWithThePage() {
        // the invoice sums are worked out for the page's rows, and each row keeps its own
        const QJsonObject data = page(owner, "page=1&limit=5");
        QCOMPARE(data.value("clients").toArray().size(), 5);
        for (const QJsonValue& c : data.value("clients").toArray()) {
            QCOMPARE(c.toObject().value("total_billed").toString(), "0.00");
            QCOMPARE(c.toObject().value("invoice_count").toInteger(), 0);
        }
    }

    void theFiguresFollowTheInvoices() {
        // each client's figures are kept by the database as its invoices are made, changed, paid,
        // moved to another client and deleted; a page shows them alike however it is read
        const QJsonObject who = server.registerUser("figures@example.co.za");
        const qint64 a = add(who, 1, "Zulu Catering"), b = add(who, 2, "Smit Plumbing");
        QVERIFY(a > 0 && b > 0);
        const QString invoices = QStringLiteral("/portfolios/%1/invoices").arg(pidOf(who));
        const auto invoice = [&](qint64 client, const QString& status, const QString& issued,
                                 const QString& price) {
            const auto made = server.call(
                "POST", invoices,
                {{"client_id", client},
                 {"status", status},
                 {"issue_date", issued},
                 {"due_date", "2099-01-31"},
                 {"tax_rate", 0},
                 {"items", QJsonArray{QJsonObject{
                               {"description", "Work"}, {"quantity", "1"}, {"unit_price", price}}}}},
                tokenOf(who));
            return made.body.value("data").toObject().value("id").toInteger();
        };
        const auto change = [&](const QString& method, qint64 id, const QString& tail,
                                const QJsonObject& body) {
            return server
                .call(method, QStringLiteral("%1/%2%3").arg(invoices).arg(id).arg(tail), body, tokenOf(who))
                .status;
        };
        // billed, outstanding, issued invoices and the newest issue date of a and of b
        using Figures = std::tuple<QString, QString, qint64, QString>;
        const auto figures = [&](const QString& query) {
            QHash<qint64, Figures> out;
            for (const QJsonValue& v : page(who, query + "&include_rfm=true").value("clients").toArray()) {
                const QJsonObject c = v.toObject();
                const QJsonObject rfm = c.value("rfm").toObject();
                QString last;
                if (!rfm.value("recency_days").isNull())
                    last = ServerFixture::businessToday()
                               .addDays(-rfm.value("recency_days").toInteger())
                               .toString("yyyy-MM-dd");
                out.insert(c.value("id").toInteger(),
                           {c.value("total_billed").toString(), c.value("outstanding").toString(),
                            c.value("invoice_count").toInteger(), last});
            }
            return out;
        };
        const auto expect = [&](const Figures& ofA, const Figures& ofB) {
            // read in one walk of the index, cut by key first, and sorted by what was billed
            for (const QString query : {"page=1&limit=20", "page=1&limit=20&sort=first_name%20ASC",
                                        "page=1&limit=20&sort=total_billed%20DESC"}) {
                const auto f = figures(query);
                if (f.value(a) != ofA || f.value(b) != ofB) {
                    qWarning() << query << std::get<0>(f.value(a)) << std::get<1>(f.value(a))
                               << std::get<2>(f.value(a)) << std::get<3>(f.value(a)) << "/"
                               << std::get<0>(f.value(b)) << std::get<1>(f.value(b))
                               << std::get<2>(f.value(b)) << std::get<3>(f.value(b));
                    return false;
                }
            }
            return true;
        };
        const QString today = ServerFixture::businessToday().toString("yyyy-MM-dd");
        const QString earlier = ServerFixture::businessToday().addDays(-10).toString("yyyy-MM-dd");
        const Figures none{"0.00", "0.00", 0, {}};
        QVERIFY(expect(none, none));
        const qint64 first = invoice(a, "sent", earlier, "100.00");
        const qint64 draft = invoice(a, "draft", today, "50.00");
        QVERIFY(first > 0 && draft > 0);
        QVERIFY(expect({"100.00", "100.00", 1, earlier}, none)); // a draft is not billed
        QCOMPARE(change("PATCH", draft, {}, {{"status", "sent"}}), 200);
        QVERIFY(expect({"150.00", "150.00", 2, today}, none));
        QCOMPARE(change("POST", first, "/record-payment",
                        {{"amount", 30}, {"payment_date", today}, {"payment_method", "eft"}}),
                 200);
        QVERIFY(expect({"150.00", "120.00", 2, today}, none));
        // an issued invoice keeps its client and its place in the series (a credit note corrects it)
        QCOMPARE(change("PATCH", draft, {}, {{"client_id", b}}), 422);
        QCOMPARE(change("DELETE", draft, {}, {}), 422);
        QCOMPARE(change("PATCH", first, {}, {{"status", "paid"}}), 422); // 70 still owed
        QCOMPARE(change("POST", draft, "/credit-notes", {{"reason", "Not done"}}), 201);
        QVERIFY(expect({"150.00", "70.00", 2, today}, none));
        const qint64 moved = invoice(a, "draft", today, "40.00"); // a draft still moves, and goes
        QCOMPARE(change("PATCH", moved, {}, {{"client_id", b}}), 200);
        QVERIFY(expect({"150.00", "70.00", 2, today}, none));
        QCOMPARE(change("DELETE", moved, {}, {}), 200);
        // a client whose last invoice went may be deleted, and takes its figures with it
        QCOMPARE(
            server.call("DELETE", QStringLiteral("%1/%2").arg(clients(who)).arg(b), {}, tokenOf(who)).status,
            200);
        QCOMPARE(ids(page(who, "page=1")), QList<qint64>{a});
    }

    void aListRowReadsAsTheClientDoes() {
        // rows are written as text straight from the database: every field must read back as the
        // client's own record does, whatever its text holds
        const QJsonObject who = server.registerUser("rows@example.co.za");
        const QStringList awkward = {"Ngcobo \"Bra T\" & Seuns",
                                     "C:\\Shared\\Rekeninge",
                                     "Line one\nLine two\ttabbed",
                                     QString::fromUtf8("Zoë Mañana – Bpk 🇿🇦"),
                                     QStringLiteral("bell%1end").arg(QChar(7)),
                                     ""};
        QHash<qint64, QJsonObject> own;
        for (int i = 0; i < awkward.size(); ++i) {
            QJsonObject form = clientForm(i, awkward[i].isEmpty() ? "Plain" : awkward[i]);
            form.insert("notes", awkward[i]);
            form.insert("is_active", i % 2 == 0);
            const auto made = server.call("POST", clients(who), form, tokenOf(who));
            QCOMPARE(made.status, 201);
            const QJsonObject c = made.body.value("data").toObject().value("client").toObject();
            own.insert(c.value("id").toInteger(),
                       server
                           .call("GET",
                                 QStringLiteral("%1/%2").arg(clients(who)).arg(c.value("id").toInteger()), {},
                                 tokenOf(who))
                           .body.value("data")
                           .toObject()
                           .value("client")
                           .toObject());
        }
        // in the order an index yields (read in one walk) and in one it does not (cut by key first)
        for (const QString sort : {"created_at%20DESC", "first_name%20ASC"}) {
            const QJsonArray rows =
                page(who, "page=1&limit=20&include_rfm=true&sort=" + sort).value("clients").toArray();
            QCOMPARE(rows.size(), awkward.size());
            for (const QJsonValue& v : rows) {
                QJsonObject row = v.toObject();
                for (const char* figure : {"total_billed", "outstanding", "invoice_count", "rfm"})
                    QVERIFY2(row.contains(figure), figure);
                for (const char* figure : {"total_billed", "outstanding", "invoice_count", "rfm"})
                    row.remove(figure);
                QCOMPARE(row, own.value(row.value("id").toInteger()));
            }
        }
    }

    void countsFollowWrites() {
        QCOMPARE(total(owner), 60);
        QCOMPARE(total(other), 5);
        const qint64 gone = firms.takeFirst();
        QCOMPARE(
            server.call("DELETE", QStringLiteral("%1/%2").arg(clients(owner)).arg(gone), {}, tokenOf(owner))
                .status,
            200);
        const qint64 added = add(other, 5, "Firm elsewhere");
        QVERIFY(added > 0);
        QCOMPARE(total(owner), 59);
        QCOMPARE(total(owner, "search=firm"), 53);
        QCOMPARE(total(other), 6);
        // the portfolio list reads the same count
        const auto listed = server.call("GET", "/portfolios", {}, tokenOf(other));
        const QJsonArray portfolios = listed.body.value("data").toObject().value("portfolios").toArray();
        QCOMPARE(portfolios.size(), 1);
        QCOMPARE(portfolios.first().toObject().value("client_count").toInteger(), 6);
        // a portfolio that is deleted takes its clients' count with it; the rest stay as they were
        const QJsonObject third = server.registerUser("third@example.co.za");
        QVERIFY(add(third, 0, "Firm gone") > 0);
        QCOMPARE(server.call("DELETE", QStringLiteral("/portfolios/%1").arg(pidOf(third)), {}, tokenOf(third))
                     .status,
                 200);
        QCOMPARE(total(owner), 59);
        QCOMPARE(total(other), 6);
    }
};

QTEST_GUILESS_MAIN(ListPagesTest)
#include "test_list_pages.moc"
