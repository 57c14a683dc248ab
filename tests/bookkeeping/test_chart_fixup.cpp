// The cost-of-sales schema step run on a chart made before it, on the fixture's SQLite file: the
// step is taken back, the server started again, and what it changed is read.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <functional>

class ChartFixUpTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token, base;
    QHash<QString, qint64> ids; // code → id

    ServerFixture::Answer call(const QString& method, const QString& path, const QJsonObject& body = {}) {
        return server.call(method, base + path, body, token);
    }
    void add(const QString& code, const QString& name, const QString& type, const QString& description) {
        ids.insert(code, call("POST", "/accounts",
                              {{"account_code", code},
                               {"account_name", name},
                               {"account_type", type},
                               {"description", description}})
                             .record("account")
                             .value("id")
                             .toInteger());
    }
    int post(const QString& date, const QString& debit, const QString& credit, int rand) {
        return call("POST", "/transactions",
                    {{"transaction_date", date},
                     {"description", "Posting"},
                     {"entries",
                      QJsonArray{QJsonObject{{"account_id", ids[debit]}, {"debit_amount", rand}},
                                 QJsonObject{{"account_id", ids[credit]}, {"credit_amount", rand}}}}})
            .status;
    }
    // Runs statements on the stopped server's database file.
    static bool onFile(const QString& path, const QStringList& statements,
                       const std::function<void(QSqlQuery&)>& read = {}) {
        bool ok = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture-file");
            db.setDatabaseName(path);
            ok = db.open();
            QSqlQuery q(db);
            for (const QString& s : statements)
                ok = ok && q.exec(s);
            if (ok && read) read(q);
        }
        QSqlDatabase::removeDatabase("fixture-file");
        return ok;
    }

private slots:
    // A chart made from the old template, where "Cost Of Goods Sold" was an expense: the step makes
    // that account cost of sales, keeps the old type in the account's trail, and leaves a same-named
    // account of the business's own making as it was.
    void costOfSalesFixUpOnAnExistingChart() {
        if (ServerFixture::usesPostgres()) QSKIP("the step is rerun on the SQLite file of the fixture");
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("oldtemplate@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        base = QStringLiteral("/portfolios/%1/bookkeeping")
                   .arg(owner.value("portfolio").toObject().value("id").toInteger());
        add("1100", "Bank Account", "asset", "Primary operating bank account");
        add("4114", "Sales Revenue", "revenue", "Income from sale of goods");
        add("5117", "Cost Of Goods Sold", "expense", "Direct costs of producing or purchasing goods sold");
        add("5140", "Cost Of Goods Sold", "expense", "Our own costing account");
        QCOMPARE(post("2026-04-10", "1100", "4114", 1000), 201);
        QCOMPARE(post("2026-04-11", "5117", "1100", 400), 201);
        const auto figure = [&](const QString& key) {
            return call("GET", "/profit-loss?start_date=2026-03-01&end_date=2027-02-28")
                .body.value("data")
                .toObject()
                .value(key)
                .toDouble();
        };
        QCOMPARE(figure("gross_profit"), 1000.0); // the cost below gross profit

        // the database as it stood before the step
        server.stop();
        QVERIFY(onFile(server.databasePath(),
                       {"DELETE FROM applied_migrations WHERE name = '0025_bookkeeping_cost_of_sales'",
                        "DROP TABLE ledger_account_revisions"}));
        QVERIFY(server.start());

        QHash<qint64, QString> types;
        for (const QJsonValue& v :
             call("GET", "/accounts").body.value("data").toObject().value("accounts").toArray())
            types.insert(v.toObject().value("id").toInteger(), v.toObject().value("account_type").toString());
        QCOMPARE(types[ids["5117"]], QString("cost_of_sales"));
        QCOMPARE(types[ids["5140"]], QString("expense")); // the business's own account is not the template's
        QCOMPARE(figure("gross_profit"), 600.0);
        QCOMPARE(figure("net_income"), 600.0);

        server.stop();
        QList<QStringList> trail; // account, action, what it was
        QVERIFY(onFile(
            server.databasePath(), {"SELECT account_id, action, before_json FROM ledger_account_revisions"},
            [&](QSqlQuery& q) {
                while (q.next())
                    trail << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
            }));
        QCOMPARE(trail.size(), 1); // one trail row, for the one account retyped
        QCOMPARE(trail[0][0], QString::number(ids["5117"]));
        QCOMPARE(trail[0][1], QString("retype"));
        QVERIFY(trail[0][2].contains("expense"));
    }
};

QTEST_GUILESS_MAIN(ChartFixUpTest)
#include "test_chart_fixup.moc"
