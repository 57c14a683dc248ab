// HR templates and documents over real HTTP: hostile bodies stored and printed clean, the
// placeholders filled from the employee with the unknown ones named, the document filed among the
// employee's documents, the acknowledgment link answered once and the acknowledged document kept
// as it was, and nothing of one portfolio reachable from another.
#include "PdfFixture.h"
#include "ServerFixture.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

class HrDocumentServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QString token, otherToken;
    qint64 pid = 0, otherPid = 0, employee = 0, otherEmployee = 0;

    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    QString path(const QString& tail, qint64 portfolio = 0) const {
        return QStringLiteral("/portfolios/%1%2").arg(portfolio ? portfolio : pid).arg(tail);
    }
    qint64 hire(const QString& t, qint64 portfolio, const QString& first, const QString& last) {
        const auto a = server.call("POST", path("/employees", portfolio),
                                   {{"first_name", first},
                                    {"last_name", last},
                                    {"email", first.toLower() + "@karoo.co.za"},
                                    {"phone", "+27821234567"},
                                    {"position", "Store Supervisor"},
                                    {"department", "Retail"},
                                    {"hire_date", "2025-02-03"},
                                    {"salary", 14200}},
                                   t);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("employee").toObject().value("id").toInteger();
    }
    QJsonObject create(const QJsonObject& body) {
        const auto a = server.call("POST", path("/policies"), body, token);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("policy").toObject();
    }
    QJsonObject document(qint64 id) {
        return data(server.call("GET", path(QStringLiteral("/policies/%1").arg(id)), {}, token))
            .value("policy")
            .toObject();
    }
    QJsonObject templateTitled(const QString& title) {
        for (const QJsonValue& t :
             data(server.call("GET", path("/policies/templates"), {}, token)).value("templates").toArray())
            if (t.toObject().value("title").toString() == title) return t.toObject();
        return {};
    }
    // The acknowledgment link of the last e-mail, as its token.
    QString lastLinkToken() {
        static const QRegularExpression link("/v1/public/acknowledgments/([A-Za-z0-9_%-]+)");
        const QJsonArray mail = server.outbox();
        return QUrl::fromPercentEncoding(
            link.match(mail.last().toObject().value("body").toString()).captured(1).toLatin1());
    }
    ServerFixture::Answer acknowledge(const QString& t, const QString& name) {
        return server.callRaw("POST", "/public/acknowledgments/" + t, "name=" + QUrl::toPercentEncoding(name),
                              "application/x-www-form-urlencoded");
    }

private slots:
    void initTestCase() {
        if (!ServerFixture::postgresMissing().isEmpty()) QSKIP(qPrintable(ServerFixture::postgresMissing()));
        QVERIFY(pdf.start("hr-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "hr-key");
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("hr@karoo.co.za", "Str0ng!pass", "Johan", "Botha");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        server.call("PATCH", path(""), {{"trading_name", "Karoo Outfitters"}}, token);
        const QJsonObject other = server.registerUser("other@elsewhere.co.za");
        otherToken = other.value("tokens").toObject().value("access_token").toString();
        otherPid = other.value("portfolio").toObject().value("id").toInteger();
        employee = hire(token, pid, "Thandi", "Nkosi");
        otherEmployee = hire(otherToken, otherPid, "Pieter", "Smit");
        QVERIFY(employee && otherEmployee);
    }

    void builtInTemplatesOnceEach() {
        const auto first =
            data(server.call("GET", path("/policies/templates"), {}, token)).value("templates");
        const auto again =
            data(server.call("GET", path("/policies/templates"), {}, token)).value("templates");
        QCOMPARE(again.toArray().size(), first.toArray().size());
        QStringList titles;
        for (const QJsonValue& t : first.toArray())
            titles << t.toObject().value("title").toString();
        for (const char* expected :
             {"Written warning", "Final written warning", "Notice of disciplinary hearing",
              "Termination letter", "Certificate of service"})
            QVERIFY2(titles.contains(expected), expected);
        const QJsonArray contracts =
            data(server.call("GET", path("/contracts/templates"), {}, token)).value("templates").toArray();
        QCOMPARE(contracts.size(), 1);
        QCOMPARE(contracts.first().toObject().value("default_orientation").toString(), "portrait");
    }

    void hostileBodyStoredClean_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("forbidden");
        QTest::addColumn<QString>("kept");
        QTest::newRow("script") << "<p>Hello</p><script>alert(1)</script>"
                                << "alert"
                                << "<p>Hello</p>";
        QTest::newRow("event attribute") << "<p onclick=\"steal()\">Hi</p><img src=x onerror=steal()>"
                                         << "steal"
                                         << "<p>Hi</p>";
        QTest::newRow("javascript link") << "<a href=\" JavaScript:steal()\">click</a>"
                                         << "steal"
                                         << "<a>click</a>";
        QTest::newRow("remote image") << "<p>Logo</p><img src=\"https://tracker.example/p.png\">"
                                      << "tracker"
                                      << "<p>Logo</p>";
        QTest::newRow("style sheet and frame") << "<style>body{background:url(https://x.example)}</"
                                                  "style><iframe src=\"https://x.example\"></iframe>ok"
                                               << "x.example"
                                               << "ok";
        QTest::newRow("unknown element unwrapped, web link kept")
            << "<marquee>Read <a href=\"https://karoo.co.za/policy\" target=_blank>this</a></marquee>"
            << "marquee"
            << "Read <a href=\"https://karoo.co.za/policy\">this</a>";
        QTest::newRow("editor emphasis kept as elements")
            << "<p style=\"margin:0px; -qt-block-indent:0;\"><span style=\" font-weight:700; "
               "background:url(https://x.example)\">Bold</span></p>"
            << "x.example"
            << "<p><span><strong>Bold</strong></span></p>";
        QTest::newRow("text escaped") << "<p>&lt;script&gt; 5 &lt; 6</p>"
                                      << "<script"
                                      << "&lt;script&gt; 5 &lt; 6";
    }
    void hostileBodyStoredClean() {
        QFETCH(QString, body);
        QFETCH(QString, forbidden);
        QFETCH(QString, kept);
        const auto a = server.call("POST", path("/policies/templates"),
                                   {{"title", "Hostile"}, {"body_html", body}}, token);
        QCOMPARE(a.status, 201);
        const QString stored = data(a).value("template").toObject().value("body_html").toString();
        QVERIFY2(!stored.contains(forbidden, Qt::CaseInsensitive), qPrintable(stored));
        QVERIFY2(stored.contains(kept), qPrintable(stored));
    }

    void emptyAfterCleaningIsRefused() {
        const auto a = server.call("POST", path("/policies/templates"),
                                   {{"title", "Nothing"}, {"body_html", "<script>x()</script>"}}, token);
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors").toObject().contains("body_html"));
    }

    void placeholdersMergedAndUnknownNamed() {
        const QJsonObject warning = templateTitled("Written warning");
        const QJsonObject d = create({{"employee_id", employee}, {"template_id", warning.value("id")}});
        QCOMPARE(d.value("title").toString(), "Written warning");
        QCOMPARE(d.value("status").toString(), "draft");
        const QString body = d.value("body_html").toString();
        QVERIFY(body.contains("Dear Thandi Nkosi,"));
        QVERIFY(body.contains("Karoo Outfitters"));
        QVERIFY(!body.contains("[Employee Name]"));
        // What the records cannot fill stays visible and is named, once each.
        QVERIFY(body.contains("[Incident Date]"));
        const QJsonArray unknown = d.value("unknown_placeholders").toArray();
        QVERIFY(unknown.contains("Incident Date"));
        QVERIFY(unknown.contains("Signatory Name"));
        QCOMPARE(unknown.count(), QSet<QJsonValue>(unknown.begin(), unknown.end()).size());
    }

    void printedCleanAndFiledWithTheEmployee() {
        const QJsonObject d = create(
            {{"employee_id", employee},
             {"policy_type", "warning_letter"},
             {"title", "Late coming"},
             {"body_html", "<p>Dear [Employee Name], you came late on three days.</p>"
                           "<script>document.write('INJECTED')</script>"
                           "<img src=\"http://127.0.0.1:1/beacon.png\" onerror=\"document.write('HIT')\">"}});
        QVERIFY(d.value("filed_document_id").toInteger() > 0);
        const auto printed = server.call(
            "GET", QStringLiteral("/policies/%1/pdf?portfolio_id=%2").arg(d.value("id").toInteger()).arg(pid),
            {}, token);
        QCOMPARE(printed.status, 200);
        QVERIFY(printed.raw.startsWith("%PDF-"));
        const QString text = PdfFixture::text(printed.raw);
        QVERIFY2(text.contains("Dear Thandi Nkosi, you came late on three days."), qPrintable(text));
        QVERIFY(text.contains("Karoo Outfitters"));
        QVERIFY(!text.contains("INJECTED") && !text.contains("HIT"));

        const QJsonArray filed =
            data(server.call("GET", path(QStringLiteral("/employees/%1/documents").arg(employee)), {}, token))
                .value("documents")
                .toArray();
        QJsonObject mine;
        for (const QJsonValue& f : filed)
            if (f.toObject().value("id").toInteger() == d.value("filed_document_id").toInteger())
                mine = f.toObject();
        QCOMPARE(mine.value("title").toString(), "Late coming");
        QCOMPARE(mine.value("file_name").toString(), "late-coming.pdf");
        QCOMPARE(mine.value("content_type").toString(), "application/pdf");
    }

    void acknowledgedOnceAndKept() {
        const QJsonObject d = create({{"employee_id", employee},
                                      {"title", "Code of conduct"},
                                      {"body_html", "<p>Be kind to customers.</p>"}});
        const QString one = path(QStringLiteral("/policies/%1").arg(d.value("id").toInteger()));
        QCOMPARE(server.call("POST", one + "/send", {}, token).status, 200);
        const QJsonObject mail = server.outbox().last().toObject();
        QCOMPARE(mail.value("to").toString(), "thandi@karoo.co.za");
        const QString first = lastLinkToken();
        // A second send replaces the link: the first stops working.
        QCOMPARE(server.call("POST", one + "/send", {}, token).status, 200);
        const QString link = lastLinkToken();
        QVERIFY(first != link);
        QCOMPARE(server.call("GET", "/public/acknowledgments/" + first).status, 404);

        // Opening the page, even twice, changes nothing.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(server.call("GET", "/public/acknowledgments/" + link).status, 200);
        QCOMPARE(document(d.value("id").toInteger()).value("status").toString(), "sent");

        QCOMPARE(acknowledge(link, "   ").status, 422);
        QCOMPARE(acknowledge(link, "Thandi  Nkosi").status, 200);
        const QJsonObject done = document(d.value("id").toInteger());
        QCOMPARE(done.value("status").toString(), "acknowledged");
        QCOMPARE(done.value("acknowledged_name").toString(), "Thandi Nkosi");
        QCOMPARE(done.value("acknowledged_address").toString(), "127.0.0.1");
        QVERIFY(!done.value("acknowledged_at").toString().isEmpty());
        const QByteArray shown =
            (done.value("title").toString() + "\n" + done.value("body_html").toString()).toUtf8();
        QCOMPARE(done.value("acknowledged_sha256").toString(),
                 QString::fromLatin1(QCryptographicHash::hash(shown, QCryptographicHash::Sha256).toHex()));
        // The employee's record holds the acknowledged copy in place of the one first filed.
        QVERIFY(done.value("filed_document_id").toInteger() != d.value("filed_document_id").toInteger());
        QJsonObject filed;
        for (const QJsonValue& f :
             data(
                 server.call("GET", path(QStringLiteral("/employees/%1/documents").arg(employee)), {}, token))
                 .value("documents")
                 .toArray()) {
            QVERIFY(f.toObject().value("id").toInteger() != d.value("filed_document_id").toInteger());
            if (f.toObject().value("id").toInteger() == done.value("filed_document_id").toInteger())
                filed = f.toObject();
        }
        QCOMPARE(filed.value("title").toString(), "Code of conduct (acknowledged)");
        QVERIFY(filed.value("notes").toString().startsWith("Acknowledged by Thandi Nkosi on "));

        // Answered once; never changed, deleted or sent again after; superseded by a new version.
        QCOMPARE(acknowledge(link, "Someone Else").status, 409);
        QCOMPARE(document(d.value("id").toInteger()).value("acknowledged_name").toString(), "Thandi Nkosi");
        QCOMPARE(server.call("PATCH", one, {{"title", "Changed"}}, token).status, 409);
        QCOMPARE(server.call("DELETE", one, {}, token).status, 409);
        QCOMPARE(server.call("POST", one + "/send", {}, token).status, 409);
        const QJsonObject next = create({{"employee_id", employee},
                                         {"title", "Code of conduct (2027)"},
                                         {"body_html", "<p>Be kind to customers and colleagues.</p>"},
                                         {"supersedes_id", d.value("id")}});
        QCOMPARE(next.value("supersedes_id").toInteger(), d.value("id").toInteger());
        const QJsonObject old = document(d.value("id").toInteger());
        QCOMPARE(old.value("status").toString(), "superseded");
        QCOMPARE(old.value("acknowledged_name").toString(), "Thandi Nkosi");
    }

    void changingASentDocumentVoidsItsLink() {
        const QJsonObject d =
            create({{"employee_id", employee}, {"title", "Leave policy"}, {"body_html", "<p>21 days.</p>"}});
        const QString one = path(QStringLiteral("/policies/%1").arg(d.value("id").toInteger()));
        QCOMPARE(server.call("POST", one + "/send", {}, token).status, 200);
        const QString link = lastLinkToken();
        QCOMPARE(server.call("PATCH", one, {{"body_html", "<p>21 consecutive days.</p>"}}, token).status,
                 200);
        QCOMPARE(document(d.value("id").toInteger()).value("status").toString(), "draft");
        QCOMPARE(acknowledge(link, "Thandi Nkosi").status, 404);
    }

    void anotherPortfolioSeesNothing() {
        const QJsonObject d =
            create({{"employee_id", employee}, {"title", "Private"}, {"body_html", "<p>x</p>"}});
        const QString one = QStringLiteral("/policies/%1").arg(d.value("id").toInteger());
        const QJsonObject tpl = templateTitled("Written warning");
        const QString tplPath = QStringLiteral("/policies/templates/%1").arg(tpl.value("id").toInteger());
        // Their own portfolio's paths, with the first portfolio's ids.
        QCOMPARE(server.call("GET", path(one, otherPid), {}, otherToken).status, 404);
        QCOMPARE(server.call("PATCH", path(one, otherPid), {{"title", "Mine"}}, otherToken).status, 404);
        QCOMPARE(server.call("DELETE", path(one, otherPid), {}, otherToken).status, 404);
        QCOMPARE(server.call("POST", path(one + "/send", otherPid), {}, otherToken).status, 404);
        QCOMPARE(
            server.call("GET", one + "/pdf?portfolio_id=" + QString::number(otherPid), {}, otherToken).status,
            404);
        QCOMPARE(
            server.call("POST", one + "/email-pdf?portfolio_id=" + QString::number(otherPid), {}, otherToken)
                .status,
            404);
        QCOMPARE(server.call("PATCH", path(tplPath, otherPid), {{"title", "Mine"}}, otherToken).status, 404);
        QCOMPARE(server.call("DELETE", path(tplPath, otherPid), {}, otherToken).status, 404);
        // The first portfolio's paths: not a member.
        QCOMPARE(server.call("GET", path(one), {}, otherToken).status, 404);
        QCOMPARE(server.call("GET", one + "/pdf?portfolio_id=" + QString::number(pid), {}, otherToken).status,
                 404);
        QCOMPARE(
            server.call("GET", path(QStringLiteral("/employees/%1/documents").arg(employee)), {}, otherToken)
                .status,
            404);
        // The first portfolio's employee, template or document named in their own document.
        for (const QJsonObject& body :
             {QJsonObject{{"employee_id", employee}, {"title", "T"}, {"body_html", "<p>x</p>"}},
              QJsonObject{{"employee_id", otherEmployee}, {"template_id", tpl.value("id")}},
              QJsonObject{{"employee_id", otherEmployee},
                          {"title", "T"},
                          {"body_html", "<p>x</p>"},
                          {"supersedes_id", d.value("id")}}}) {
            const auto a = server.call("POST", path("/policies", otherPid), body, otherToken);
            QCOMPARE(a.status, 422);
        }
        QVERIFY(data(server.call("GET", path("/policies", otherPid), {}, otherToken))
                    .value("policies")
                    .toArray()
                    .isEmpty());
    }

    // Warnings and terminations are kept as records of their own kind, with their own fields, each
    // reachable only under its own word.
    void warningsAndTerminationsKeptAsRecords() {
        const auto w = server.call("POST", path("/warnings"),
                                   {{"employee_id", employee},
                                    {"title", "Written warning: late coming"},
                                    {"description", "<p>[Employee Name] came late on 4, 5 and 8 May.</p>"}},
                                   token);
        QCOMPARE(w.status, 201);
        const QJsonObject warning = data(w).value("warning").toObject();
        QCOMPARE(warning.value("warning_type").toString(), "written");
        QCOMPARE(warning.value("policy_type").toString(), "warning_letter");
        QVERIFY(warning.value("description").toString().contains("Thandi Nkosi came late"));
        QVERIFY(warning.value("filed_document_id").toInteger() > 0);

        const auto t = server.call("POST", path("/terminations"),
                                   {{"employee_id", employee},
                                    {"title", "Termination of employment"},
                                    {"reason", "Operational requirements"},
                                    {"effective_date", "2027-02-28"},
                                    {"letter_body_html", "<p>Your last day is 28 February 2027.</p>"}},
                                   token);
        QCOMPARE(t.status, 201);
        const QJsonObject termination = data(t).value("termination").toObject();
        QCOMPARE(termination.value("reason").toString(), "Operational requirements");
        QCOMPARE(termination.value("effective_date").toString(), "2027-02-28");
        const QString tpath =
            path(QStringLiteral("/terminations/%1").arg(termination.value("id").toInteger()));
        QCOMPARE(server.call("PATCH", tpath, {{"effective_date", "31 Feb"}}, token)
                     .body.value("errors")
                     .toObject()
                     .keys(),
                 QStringList{"effective_date"});
        QCOMPARE(server.call("POST", tpath + "/send", {}, token).status, 200);
        const auto printed = server.call("GET",
                                         QStringLiteral("/terminations/%1/pdf?portfolio_id=%2")
                                             .arg(termination.value("id").toInteger())
                                             .arg(pid),
                                         {}, token);
        QVERIFY(PdfFixture::text(printed.raw).contains("Your last day is 28 February 2027."));

        // Each list holds its own kind; a warning is not found under another word.
        const auto ids = [&](const QString& word) {
            QList<qint64> out;
            for (const QJsonValue& r :
                 data(server.call("GET", path("/" + word), {}, token)).value(word).toArray())
                out << r.toObject().value("id").toInteger();
            return out;
        };
        QVERIFY(ids("warnings").contains(warning.value("id").toInteger()));
        QVERIFY(!ids("policies").contains(warning.value("id").toInteger()));
        QVERIFY(!ids("warnings").contains(termination.value("id").toInteger()));
        const QString asPolicy = path(QStringLiteral("/policies/%1").arg(warning.value("id").toInteger()));
        QCOMPARE(server.call("GET", asPolicy, {}, token).status, 404);
        QCOMPARE(server.call("DELETE", tpath, {}, otherToken).status, 404);
        QCOMPARE(server
                     .call("DELETE",
                           path(QStringLiteral("/warnings/%1").arg(warning.value("id").toInteger())), {},
                           token)
                     .status,
                 200);
    }

    void emailedPdfAttached() {
        const QJsonObject d = create({{"employee_id", employee},
                                      {"title", "Reference letter"},
                                      {"body_html", "<p>[Employee Name] worked with us.</p>"}});
        const auto a = server.call(
            "POST",
            QStringLiteral("/policies/%1/email-pdf?portfolio_id=%2").arg(d.value("id").toInteger()).arg(pid),
            {}, token);
        QCOMPARE(a.status, 200);
        const QJsonObject mail = server.outbox().last().toObject();
        QCOMPARE(mail.value("to").toString(), "thandi@karoo.co.za");
        const QJsonArray files = mail.value("attachments").toArray();
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().toObject().value("file_name").toString(), "reference-letter.pdf");
    }
};

QTEST_GUILESS_MAIN(HrDocumentServiceTest)
#include "test_hr_document_service.moc"
