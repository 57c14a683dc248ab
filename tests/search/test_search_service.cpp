// The header's search over real HTTP: invoices, clients, projects, quotes and tasks found by their
// words through the indexes (and short texts by their columns), five of each at most, newest first,
// and nothing of another portfolio.
#include "ServerFixture.h"

#include <QDate>
#include <QJsonArray>
#include <QUrlQuery>
#include <QtTest>

class SearchServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token, otherToken;
    qint64 pid = 0, otherPid = 0;

    QString path(const QString& tail, qint64 portfolio = 0) const {
        return QStringLiteral("/portfolios/%1%2").arg(portfolio ? portfolio : pid).arg(tail);
    }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    qint64 created(const QString& tail, const QJsonObject& body, const QString& key, const QString& t = {},
                   qint64 portfolio = 0) {
        const auto a = server.call("POST", path(tail, portfolio), body, t.isEmpty() ? token : t);
        if (a.status != 201) qWarning() << a.raw;
        return a.record(key).value("id").toInteger();
    }
    qint64 client(const QString& company, const QString& t = {}, qint64 portfolio = 0) {
        return created("/clients",
                       {{"first_name", "Thandi"},
                        {"last_name", "Mokoena"},
                        {"email", "accounts@" + company.left(6).toLower().remove(' ') + ".co.za"},
                        {"company", company},
                        {"address", "12 Long Street"},
                        {"city", "Cape Town"},
                        {"state", "Western Cape"},
                        {"zip_code", "8001"}},
                       "client", t, portfolio);
    }
    static QJsonArray items() {
        return {
            QJsonObject{{"description", "Geyser installation"}, {"quantity", 1}, {"unit_price", "8500.00"}}};
    }
    QJsonObject search(const QString& text, const QString& t = {}, qint64 portfolio = 0) {
        QUrlQuery q;
        q.addQueryItem("q", text);
        return data(server.call("GET", path("/search?" + q.toString(QUrl::FullyEncoded), portfolio), {},
                                t.isEmpty() ? token : t));
    }
    static QStringList values(const QJsonArray& rows, const QString& field) {
        QStringList out;
        for (const QJsonValue& r : rows)
            out << r.toObject().value(field).toVariant().toString();
        return out;
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("owner@mthembu.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QJsonObject other = server.registerUser("owner@elsewhere.co.za");
        otherToken = other.value("tokens").toObject().value("access_token").toString();
        otherPid = other.value("portfolio").toObject().value("id").toInteger();
    }

    void everyKindIsFoundByItsWords() {
        const qint64 bakery = client("Mokoena Bakery");
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const qint64 invoice = created("/invoices",
                                       {{"client_id", bakery},
                                        {"invoice_number", "INV-77001"},
                                        {"status", "sent"},
                                        {"issue_date", today},
                                        {"tax_rate", 15},
                                        {"items", items()}},
                                       "invoice");
        const qint64 quote = created(
            "/quotes", {{"client_id", bakery}, {"issue_date", today}, {"tax_rate", 15}, {"items", items()}},
            "quote");
        const qint64 project = created("/projects", {{"name", "Geyser roll-out Khayelitsha"}}, "project");
        const qint64 task =
            created("/tasks", {{"title", "Order geyser valves"}, {"project_id", project}}, "task");

        const QJsonObject byNumber = search("inv-77001");
        QCOMPARE(values(byNumber.value("invoices").toArray(), "id"), QStringList{QString::number(invoice)});
        QCOMPARE(byNumber.value("invoices").toArray().first().toObject().value("total_amount").toString(),
                 "9775.00");
        // The client's words find the client and its documents.
        const QJsonObject byClient = search("MOKOENA bak");
        QCOMPARE(values(byClient.value("clients").toArray(), "id"), QStringList{QString::number(bakery)});
        QCOMPARE(values(byClient.value("invoices").toArray(), "id"), QStringList{QString::number(invoice)});
        QCOMPARE(values(byClient.value("quotes").toArray(), "id"), QStringList{QString::number(quote)});
        QCOMPARE(values(byClient.value("quotes").toArray(), "client_name"), QStringList{"Mokoena Bakery"});
        const QJsonObject geyser = search("geyser");
        QCOMPARE(values(geyser.value("projects").toArray(), "id"), QStringList{QString::number(project)});
        QCOMPARE(values(geyser.value("tasks").toArray(), "id"), QStringList{QString::number(task)});
        QCOMPARE(values(geyser.value("tasks").toArray(), "project_name"),
                 QStringList{"Geyser roll-out Khayelitsha"});
        // A text shorter than the index's trigrams still finds by the columns.
        QCOMPARE(values(search("kh").value("projects").toArray(), "id"),
                 QStringList{QString::number(project)});
        QCOMPARE(search("   ").value("clients").toArray().size(), 0);
    }

    void fiveOfAKindNewestFirst() {
        QList<qint64> ids;
        for (int i = 0; i < 7; ++i)
            ids << created("/tasks", {{"title", QStringLiteral("Quarterly VAT check %1").arg(i)}}, "task");
        const QStringList found = values(search("vat check").value("tasks").toArray(), "id");
        QCOMPARE(found.size(), 5);
        QCOMPARE(found.first(), QString::number(ids.last()));
    }

    void anotherPortfolioSeesNothingOfIt() {
        client("Mokoena Bakery Two", otherToken, otherPid);
        QCOMPARE(search("mokoena", otherToken, otherPid).value("clients").toArray().size(), 1);
        QCOMPARE(server.call("GET", path("/search?q=mokoena"), {}, otherToken).status, 404);
        QCOMPARE(server.call("GET", path("/search?q=" + QString(101, 'a')), {}, token).status, 422);
    }
};

QTEST_GUILESS_MAIN(SearchServiceTest)
#include "test_search_service.moc"
