// Leads over real HTTP: the form's checks, filters, stage moves and the score following them,
// another portfolio's leads out of reach, one client per lead however many convert it at once
// (with its notes carried), a converted lead kept converted, and the spreadsheet import that
// takes every row or none.
#include "RawHttp.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QtTest>

// Calls one real service over HTTP as the owner of a portfolio, with a second account used only to
// try to reach the first one's leads. create(), lead() and list() add the owner's portfolio and
// token, and data() unwraps the answers. The slots share one database and run in the order
// declared, and the leads they make stay. Later counts rely on that: filtersAndIsolation() expects
// the one lead that stageMoveRescores() left in negotiation, and no conversion yet, so
// conversionRace() has to come after it.
class LeadServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    // The first pair belongs to the owner used throughout, the other to the second account, which
    // must be refused.
    QString token, otherToken;
    qint64 pid = 0, otherPid = 0;

    // A missing or malformed "data" gives an empty object, so a failed call shows up as a wrong
    // value in the comparison that follows and not as a crash.
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    // Returns the whole answer, not just the lead, so that refusals can be checked by their status
    // and errors.
    ServerFixture::Answer create(const QJsonObject& fields) {
        QJsonObject body = fields;
        body.insert("portfolio_id", pid);
        return server.call("POST", "/acquisition/leads", body, token);
    }
    // For tests that need a lead to exist. If it is refused, the raw answer goes to the log and
    // the id is 0, so the cause stands above the failures that follow.
    qint64 lead(const QJsonObject& fields) {
        const auto a = create(fields);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("lead").toObject().value("id").toInteger();
    }
    // Asks for up to 100 leads, more than these tests create, so a smaller default page cannot
    // hide any. A refused filter also comes back as an empty array; where that difference matters,
    // the test checks the status itself.
    QJsonArray list(const QList<QPair<QString, QString>>& filters) {
        QUrlQuery q;
        q.addQueryItem("portfolio_id", QString::number(pid));
        q.addQueryItem("limit", "100");
        for (const auto& [k, v] : filters)
            q.addQueryItem(k, v);
        // Full encoding is needed because filters contain characters such as the space in "van
        // wyk".
        return data(server.call("GET", "/acquisition/leads?" + q.toString(QUrl::FullyEncoded), {}, token))
            .value("leads")
            .toArray();
    }
    // The standard lead: 10 to start, 20 as a referral and 15 for its budget make the 45 that
    // several tests build on. It is created more than once with the same e-mail, which the service
    // accepts.
    static QJsonObject thandi() {
        return {{"first_name", "Thandi"},          {"last_name", "Mthembu"},
                {"email", "thandi@mthembu.co.za"}, {"company", "Mthembu Plumbing (Pty) Ltd"},
                {"lead_source", "referral"},       {"budget_range", "25k-50k"},
                {"phone", "+27 82 555 0101"},      {"city", "Cape Town"},
                {"country", "South Africa"}};
    }

private slots:
    void initTestCase() {
        // A skip in initTestCase() skips the whole class, so a missing database is reported once
        // with its reason. The check comes before start(), which would otherwise fail the run.
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("leads@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QJsonObject other = server.registerUser("other@example.co.za");
        otherToken = other.value("tokens").toObject().value("access_token").toString();
        otherPid = other.value("portfolio").toObject().value("id").toInteger();
    }

    // The refused fields are listed alphabetically, because QJsonObject::keys() returns them in
    // that order. A new row has to follow it, whatever order the form uses.
    void formChecks_data() {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("required fields")
            << QJsonObject{{"phone", "+27 21 555 0100"}} << QStringList{"email", "first_name", "last_name"};
        QTest::newRow("e-mail") << QJsonObject{{"first_name", "A"}, {"last_name", "B"}, {"email", "not-mail"}}
                                << QStringList{"email"};
        // Both wrong choices must be reported in one answer, each under its own field, and not
        // just the first one found.
        QTest::newRow("choices") << QJsonObject{{"first_name", "A"},
                                                {"last_name", "B"},
                                                {"email", "a@b.co.za"},
                                                {"lead_source", "pigeon"},
                                                {"budget_range", "lots"}}
                                 << QStringList{"budget_range", "lead_source"};
        // Text that is no number is refused, while an empty revenue is accepted and stored as
        // null, as revenueAndScore() shows.
        QTest::newRow("revenue that is not an amount") << QJsonObject{{"first_name", "A"},
                                                                      {"last_name", "B"},
                                                                      {"email", "a@b.co.za"},
                                                                      {"annual_revenue", "five"}}
                                                       << QStringList{"annual_revenue"};
        // Only a conversion converts: a lead entered as converted would count without a client.
        QTest::newRow("entered as converted") << QJsonObject{{"first_name", "A"},
                                                             {"last_name", "B"},
                                                             {"email", "a@b.co.za"},
                                                             {"status", "converted"}}
                                              << QStringList{"status"};
    }
    void formChecks() {
        QFETCH(QJsonObject, fields);
        QFETCH(QStringList, refused);
        const auto a = create(fields);
        QCOMPARE(a.status, 422);
        // The whole list of keys is compared, so a complaint about a field that was fine fails
        // just like a missing one.
        QCOMPARE(a.body.value("errors").toObject().keys(), refused);
    }

    void revenueAndScore() {
        QJsonObject fields = thandi();
        fields.insert("annual_revenue", "");
        const QJsonObject empty = data(create(fields)).value("lead").toObject();
        // An empty revenue means not given, so it must come back as null and not as 0.
        QVERIFY(empty.value("annual_revenue").isNull());
        fields.insert("annual_revenue", 5000000);
        const QJsonObject given = data(create(fields)).value("lead").toObject();
        QCOMPARE(given.value("annual_revenue").toDouble(), 5000000.0);
        // 10 start, 20 referral, 15 budget.
        QCOMPARE(given.value("lead_score").toInt(), 45);
        // 45 lies between 40 and 59, the range of a C.
        QCOMPARE(given.value("quality_grade").toString(), "C");
        // The stage "new", the lack of engagements and the missing timeline leave no trace in the
        // text, not even a +0.
        QCOMPARE(given.value("score_explained").toString(),
                 "+10 starting score, +20 referral source, +15 budget stated (25k-50k)");
    }

    // Follows one lead through a move, a refused move and an engagement: 45, then 70, then 73.
    // Each step builds on the score the one before it left.
    void stageMoveRescores() {
        const qint64 id = lead(thandi());
        const auto moved = server.call("PATCH", QStringLiteral("/acquisition/leads/%1/status").arg(id),
                                       {{"portfolio_id", pid}, {"status", "negotiation"}}, token);
        QCOMPARE(moved.status, 200);
        const QJsonObject l = data(moved).value("lead").toObject();
        QCOMPARE(l.value("status").toString(), "negotiation");
        // 45 + 20 in negotiation + 5 contacted (the move counts as contact).
        QCOMPARE(l.value("lead_score").toInt(), 70);
        // 70 lies between 60 and 79, so the move lifts the grade from C to B.
        QCOMPARE(l.value("quality_grade").toString(), "B");
        // "sold" is not a stage. The refusal must change nothing, which the 73 below confirms, as
        // it builds on the stage "negotiation".
        QCOMPARE(server
                     .call("PATCH", QStringLiteral("/acquisition/leads/%1/status").arg(id),
                           {{"portfolio_id", pid}, {"status", "sold"}}, token)
                     .status,
                 422);
        const auto engaged = server.call("POST", QStringLiteral("/acquisition/leads/%1/engagement").arg(id),
                                         {{"portfolio_id", pid}, {"engagement_type", "call"}}, token);
        QCOMPARE(data(engaged).value("lead").toObject().value("engagement_count").toInt(), 1);
        // One engagement adds 3 to the 70. The contact bonus is already in there and is not added
        // a second time.
        QCOMPARE(data(engaged).value("lead").toObject().value("lead_score").toInt(), 73);
    }

    // Days without contact pass without the lead changing: the list rescores what was scored
    // over a day ago.
    void staleScoresDecay() {
        // The lead's age is set in the SQLite file; a skip here would mark the whole PostgreSQL run
        // skipped, so that run leaves this case out.
        if (ServerFixture::usesPostgres()) return;
        const qint64 id = lead({{"first_name", "Old"},
                                {"last_name", "Lead"},
                                {"email", "old@lead.co.za"},
                                {"lead_source", "referral"}});
        {
            // The database handle and the query live in their own block because both must be gone
            // before removeDatabase(); Qt warns about a connection still in use otherwise. The
            // connection name keeps it apart from the default one.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "aging");
            db.setDatabaseName(server.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Both dates are needed: created_at makes the lead 40 days old without contact, and
            // scored_at makes its stored score old enough to be worked out again.
            q.prepare("UPDATE leads SET created_at = ?, scored_at = ? WHERE id = ?");
            // Counted from the real current time, because the running service cannot be given a
            // fixed one as the score tests do.
            const QString then = QDateTime::currentDateTimeUtc().addDays(-40).toString(Qt::ISODateWithMs);
            q.addBindValue(then);
            q.addBindValue(then);
            q.addBindValue(id);
            QVERIFY(q.exec());
        }
        QSqlDatabase::removeDatabase("aging");
        const QJsonArray found = list({{"search", "old@lead"}});
        QCOMPARE(found.size(), 1);
        // 10 + 20 - 15 = 15. The row was changed behind the service's back, so the new score can
        // only come from the listing itself.
        QCOMPARE(found.first()["lead_score"].toInt(), 15);
        QVERIFY(found.first()["score_explained"].toString().endsWith("\u221215 no contact in 30 days"));
    }

    // Works on what the earlier tests left behind plus one new lead, whose 10 + 20 + 10 + 25 + 15
    // = 80 is exactly the lowest A.
    void filtersAndIsolation() {
        const qint64 hot = lead({{"first_name", "Pieter"},
                                 {"last_name", "van Wyk"},
                                 {"email", "pieter@vanwyk.co.za"},
                                 {"lead_source", "referral"},
                                 {"company_size", "51-200"},
                                 {"budget_range", "100k+"},
                                 {"timeline", "immediate"}});
        const auto graded = list({{"quality_grade", "A"}});
        QCOMPARE(graded.size(), 1); // 10 + 20 + 10 + 25 + 15
        QCOMPARE(graded.first()["id"].toInteger(), hot);
        // Matches the last name "van Wyk" whatever the case. The e-mail has no space in "vanwyk",
        // so it cannot be what matched.
        QCOMPARE(list({{"search", "van wyk"}}).size(), 1);
        // This is the lead that stageMoveRescores() moved; its refused move to "sold" must not
        // have taken it out of this stage.
        QCOMPARE(list({{"status", "negotiation"}}).size(), 1);
        // Every lead stored so far came by referral.
        QCOMPARE(list({{"source", "website"}}).size(), 0);
        // An unknown grade is an error and not a filter that happens to match nothing.
        QCOMPARE(server
                     .call("GET",
                           QStringLiteral("/acquisition/leads?portfolio_id=%1&quality_grade=Z").arg(pid), {},
                           token)
                     .status,
                 422);
        // Another portfolio's member reaches none of it, by its portfolio or by theirs.
        QCOMPARE(
            server.call("GET", QStringLiteral("/acquisition/leads?portfolio_id=%1").arg(pid), {}, otherToken)
                .status,
            404);
        // Here the portfolio is the caller's own but the lead is not. The answer is 404, as for a
        // lead that does not exist, so it does not give away that the id is in use.
        QCOMPARE(server
                     .call("GET",
                           QStringLiteral("/acquisition/leads/%1?portfolio_id=%2").arg(hot).arg(otherPid), {},
                           otherToken)
                     .status,
                 404);
        // The same holds for a change, not just for reading.
        QCOMPARE(server
                     .call("PATCH", QStringLiteral("/acquisition/leads/%1/status").arg(hot),
                           {{"portfolio_id", otherPid}, {"status", "lost"}}, otherToken)
                     .status,
                 404);
        const QJsonObject figures =
            data(server.call("GET", QStringLiteral("/acquisition/analytics?portfolio_id=%1").arg(pid), {},
                             token))
                .value("summary")
                .toObject();
        // Compared with the list and not with a fixed number, because staleScoresDecay() adds its
        // lead only on SQLite: five leads there, four on PostgreSQL.
        QCOMPARE(figures.value("total_leads").toInt(), list({}).size());
        QCOMPARE(figures.value("conversions").toInt(), 0);
    }

    // Many presses of "Convert" at the same instant make one client, which every press answers.
    void conversionRace() {
        const qint64 id = lead(thandi());
        QCOMPARE(server
                     .call("POST", QStringLiteral("/acquisition/leads/%1/notes").arg(id),
                           {{"portfolio_id", pid}, {"note", "Wants a quote for the Bellville site"}}, token)
                     .status,
                 201);
        // The requests are all built beforehand, so that together() has nothing left to prepare
        // between one and the next.
        QList<QByteArray> presses;
        for (int i = 0; i < 8; ++i)
            presses << raw_http::request("POST", QStringLiteral("/v1/acquisition/leads/%1/convert").arg(id),
                                         {{"portfolio_id", pid}}, token);
        // The ninth request takes the other way to the same end, a move to "converted". It must
        // run into the same client as the eight conversions.
        presses << raw_http::request("PATCH", QStringLiteral("/v1/acquisition/leads/%1/status").arg(id),
                                     {{"portfolio_id", pid}, {"status", "converted"}}, token);
        QSet<qint64> clients;
        // A press that comes too late is no error: it must answer 200 and name the client that
        // already exists.
        for (const raw_http::Answer& a : raw_http::together(raw_http::portOf(server.baseUrl()), presses)) {
            QCOMPARE(a.status, 200);
            // Equal ids fall together in the set, so a second client would make its size 2. So
            // would an answer without an id, which counts as 0 beside the real one.
            clients.insert(a.body.value("data").toObject().value("client_id").toInteger());
        }
        QCOMPARE(clients.size(), 1);
        const qint64 clientId = *clients.begin();
        // The answers could agree while a surplus client was stored, so the portfolio's clients
        // are searched as well. The earlier leads named Thandi were never converted and add none.
        const QJsonArray named =
            data(server.call("GET", QStringLiteral("/portfolios/%1/clients?search=thandi").arg(pid), {},
                             token))
                .value("clients")
                .toArray();
        QCOMPARE(named.size(), 1);
        const QJsonObject client = named.first().toObject();
        QCOMPARE(client.value("id").toInteger(), clientId);
        QCOMPARE(client.value("company").toString(), "Mthembu Plumbing (Pty) Ltd");
        // Only the end is compared, because the carried note has other text in front of the colon.
        QVERIFY2(client.value("notes").toString().endsWith(": Wants a quote for the Bellville site"),
                 qPrintable(client.value("notes").toString()));
        const QJsonObject l =
            data(server.call("GET", QStringLiteral("/acquisition/leads/%1?portfolio_id=%2").arg(id).arg(pid),
                             {}, token))
                .value("lead")
                .toObject();
        // The link must also be kept on the lead itself, not just returned to those who pressed.
        QCOMPARE(l.value("client_id").toInteger(), clientId);
        QCOMPARE(l.value("status").toString(), "converted");

        // Converted stays converted: a move back is refused, the same move again is not.
        const auto back = server.call("PATCH", QStringLiteral("/acquisition/leads/%1/status").arg(id),
                                      {{"portfolio_id", pid}, {"status", "proposal"}}, token);
        QCOMPARE(back.status, 422);
        QCOMPARE(back.body.value("message").toString(),
                 "This lead was converted into a client and stays converted.");
    }

    // Sends the same table three times: as a trial run, for real with two bad rows, and for real
    // once they are put right.
    void importTakesAllOrNone() {
        const QJsonArray columns{"First Name", "Surname", "E-mail", "Company", "Source", "Budget"};
        // The first row is good although its source is capitalised, the second lacks a first name,
        // and the third has a bad e-mail and an unknown budget.
        QJsonArray rows{
            QJsonArray{"Sipho", "Dlamini", "sipho@dlamini.co.za", "Dlamini Build", "Referral", "10k-25k"},
            QJsonArray{"", "Naidoo", "ayesha@naidoo.co.za", "Naidoo Foods", "event", ""},
            QJsonArray{"Johan", "Botha", "johan-at-botha", "", "website", "loads"}};
        QJsonObject body{{"portfolio_id", pid}, {"columns", columns}, {"rows", rows}, {"dry_run", true}};
        const auto preview = server.call("POST", "/acquisition/leads/import", body, token);
        QCOMPARE(preview.status, 200);
        const QJsonObject p = data(preview);
        // The headings are matched to fields, so "Surname" becomes last_name and "E-mail" email.
        // Each number is the column's position, counted from 0.
        QCOMPARE(p.value("mapping").toObject(), (QJsonObject{{"first_name", 0},
                                                             {"last_name", 1},
                                                             {"email", 2},
                                                             {"company", 3},
                                                             {"lead_source", 4},
                                                             {"budget_range", 5}}));
        QCOMPARE(p.value("valid").toInt(), 1);
        QCOMPARE(p.value("invalid").toInt(), 2);
        const QJsonArray report = p.value("rows").toArray();
        QCOMPARE(report[0]["errors"].toObject().size(), 0);
        // Only the missing name is reported: the empty budget in the same row is allowed.
        QCOMPARE(report[1]["errors"].toObject().keys(), QStringList{"first_name"});
        // A row reports all its errors at once, again in alphabetical order.
        QCOMPARE(report[2]["errors"].toObject().keys(), (QStringList{"budget_range", "email"}));

        body.insert("dry_run", false);
        const auto refused = server.call("POST", "/acquisition/leads/import", body, token);
        QCOMPARE(refused.status, 422);
        // The keys count the rows from 1, without the headings: Johan's row, at index 2 in the
        // array, is rows.3.
        QVERIFY(refused.body.value("errors").toObject().contains("rows.3.email"));
        // Sipho's row was good by itself, so finding it here would mean the good rows were stored
        // before the bad ones were refused.
        QCOMPARE(list({{"search", "dlamini"}}).size(), 0); // nothing half-imported

        // Index 2 is removed first and index 1 replaced after; the good first row stays as it was.
        rows.removeAt(2);
        rows.replace(1, QJsonArray{"Ayesha", "Naidoo", "ayesha@naidoo.co.za", "Naidoo Foods", "event", ""});
        // The body holds its own copy of the rows, so changing the array does not reach it until
        // it is inserted again.
        body.insert("rows", rows);
        const auto done = server.call("POST", "/acquisition/leads/import", body, token);
        QCOMPARE(done.status, 200);
        QCOMPARE(data(done).value("imported").toInt(), 2);
        const QJsonArray sipho = list({{"search", "dlamini"}});
        QCOMPARE(sipho.size(), 1);
        // Sent as "Referral" and stored as "referral", the form the score and the source filter
        // work with.
        QCOMPARE(sipho.first()["lead_source"].toString(), "referral");
        QCOMPARE(sipho.first()["budget_range"].toString(), "10k-25k");
    }
};

// Only HTTP and the database are used, so a run without a display is enough.
QTEST_GUILESS_MAIN(LeadServiceTest)
#include "test_lead_service.moc"
