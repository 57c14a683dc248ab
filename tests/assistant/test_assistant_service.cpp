// The assistant over real HTTP: conversations kept per user and portfolio, the built-in answers
// checked against the seeded records, and a stand-in language model for what is sent to a model,
// streaming, refusals, time-outs and an endpoint that is not there.
#include "ServerFixture.h"
#include "StandInModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QtTest>
#include <memory>

namespace {
// One constant serves both as the key given to the server and as the text searched for in replies,
// log and database, so the leak checks look for exactly what was configured.
const QString kKey = QStringLiteral("sk-stand-in-5e3c7a91d2");
// Amounts use a no-break space after the R and between thousands. An ordinary space in an expected
// string would never match.
const QChar kNbsp(0x00A0);

// Builds the expected form of an amount: "1 553,08" becomes R1 553,08 with a no-break space after
// the R and in place of the ordinary one. The argument is copied first because replace() changes
// the string in place.
QString rand(const QString& amount) {
    return "R" + QString(kNbsp) + QString(amount).replace(' ', kNbsp);
}
// Dates count from the fixture's business date, so "due yesterday" is day(-1) whatever day the
// test runs. The format is the ISO one the API calls below send.
QString day(int offset) {
    return ServerFixture::businessToday().addDays(offset).toString("yyyy-MM-dd");
}
} // namespace

// Most slots share one server, plain, and two users on it, while the model slots start a server of
// their own through withModel(). Qt Test runs the slots in the order they are declared, and the
// records on plain pile up: the rights test counts the three clients that the built-in answers
// test created, and the first test expects its conversation to be the only one. Moving or
// inserting a slot can therefore change the expected counts.
class AssistantServiceTest : public QObject {
    Q_OBJECT

    struct Account {
        // What a request needs on behalf of one user: the bearer token, the portfolio it works in
        // and the user's id.
        QString token;
        qint64 pid = 0;
        qint64 userId = 0;
    };

    // Registration returns the token, the portfolio and the user in one reply, so no separate
    // sign-in is needed. A field missing from the reply becomes 0 or an empty string, and the
    // failure then shows in the first call that uses the account.
    static Account account(ServerFixture& server, const QString& email) {
        const QJsonObject a = server.registerUser(email);
        return {a.value("tokens").toObject().value("access_token").toString(),
                a.value("portfolio").toObject().value("id").toInteger(),
                a.value("user").toObject().value("id").toInteger()};
    }
    // Unwraps the "data" object of a reply. When it is missing or is not an object, the result is
    // an empty object, so chained lookups end in 0, an empty string or an empty array instead of
    // crashing.
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    static qint64 client(ServerFixture& s, const Account& a, const QString& first, bool active = true) {
        const auto r = s.call("POST", QStringLiteral("/portfolios/%1/clients").arg(a.pid),
                              {{"first_name", first},
                               {"last_name", "Dlamini"},
                               {"email", first.toLower() + "@example.co.za"},
                               {"company", first + " Plumbing (Pty) Ltd"},
                               {"address", "12 Long Street"},
                               {"city", "Cape Town"},
                               {"state", "Western Cape"},
                               {"zip_code", "8001"},
                               {"country", "South Africa"},
                               {"is_active", active}},
                              a.token);
        return data(r).value("client").toObject().value("id").toInteger();
    }
    // Creates an invoice with a single item of quantity 1 at 15 % tax, so the total is the price
    // times 1.15: "100.00" becomes R 115,00. Issue and due dates are day offsets from the business
    // date, negative for the past.
    static qint64 invoice(ServerFixture& s, const Account& a, qint64 clientId, const QString& status,
                          const QString& price, int issued, int due) {
        const auto r =
            s.call("POST", QStringLiteral("/portfolios/%1/invoices").arg(a.pid),
                   {{"client_id", clientId},
                    {"status", status},
                    {"issue_date", day(issued)},
                    {"due_date", day(due)},
                    {"tax_rate", 15},
                    {"items", QJsonArray{QJsonObject{
                                  {"description", "Call-out"}, {"quantity", "1"}, {"unit_price", price}}}}},
                   a.token);
        // A refused invoice only logs the raw reply here and the function returns 0. The test goes
        // on and fails later at an amount or a count, and this line then tells why.
        if (r.status != 201) qWarning() << r.raw;
        return data(r).value("invoice").toObject().value("id").toInteger();
    }
    // Opens an empty conversation and returns its id, or 0 when it was refused. A title is
    // required, as refusedRequests checks.
    static qint64 start(ServerFixture& s, const Account& a, const QString& title) {
        const auto r = s.call(
            "POST", "/ai/conversations/start",
            {{"portfolio_id", a.pid}, {"user_id", a.userId}, {"model", "gpt-5-nano"}, {"title", title}},
            a.token);
        return data(r).value("conversation_id").toInteger();
    }
    // Sends one question into an existing conversation. The portfolio travels in the query and the
    // context in the body. The whole reply is returned, so callers can check the status and links
    // as well as the text.
    static ServerFixture::Answer ask(ServerFixture& s, const Account& a, qint64 id, const QString& question,
                                     const QJsonObject& context = {}) {
        return s.call("POST",
                      QStringLiteral("/ai/conversations/%1/message?portfolio_id=%2").arg(id).arg(a.pid),
                      {{"content", question}, {"context", context}}, a.token);
    }
    // Starts a new conversation for each question, so no earlier exchange can colour the answer.
    // The title is cut to 50 characters, like the panel's own. The status is dropped: a failed
    // call gives an empty string, which the startsWith() checks reject.
    static QString answerTo(ServerFixture& s, const Account& a, const QString& question) {
        const auto r = ask(s, a, start(s, a, question.left(50)), question);
        return data(r).value("assistant").toString();
    }

    // A server that asks the stand-in model, with these extra settings.
    std::unique_ptr<ServerFixture> withModel(const QString& url, const QHash<QString, QString>& extra = {}) {
        // The settings are written before start() because the server is launched with them. The
        // extra ones come last, after the address, model name and key that every such server gets.
        auto s = std::make_unique<ServerFixture>();
        s->setEnv("NORVY_AI_URL", url);
        s->setEnv("NORVY_AI_MODEL", "stand-in-model");
        s->setEnv("NORVY_AI_KEY", kKey);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            s->setEnv(it.key(), it.value());
        // Null means the server did not start, so each caller checks the pointer with QVERIFY
        // before using it. The caller owns the server, which goes away at the end of the test.
        if (!s->start()) return nullptr;
        return s;
    }

    ServerFixture plain; // no model: the built-in answers
    // Filled once in initTestCase. The stranger exists to prove that one user's records and
    // conversations never reach the other.
    Account owner, stranger;

private slots:
    void initTestCase() {
        // A non-empty text is the reason PostgreSQL cannot be used. Skipping inside initTestCase
        // skips every test of the class, so a machine without the database reports a skip and not
        // a failure.
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        plain.setEnv("NORVY_AI_URL", "");
        QVERIFY(plain.start());
        // Both are registered on the same server, so separation between them is tested inside one
        // database.
        owner = account(plain, "owner@mthembu.co.za");
        stranger = account(plain, "stranger@example.co.za");
    }

    // Goes through a conversation's life as its owner (start, ask, list, reopen), then tries the
    // same conversation as another user.
    void conversationsBelongToTheirUser() {
        const qint64 id = start(plain, owner, "How many clients do I have?");
        QVERIFY(id > 0);
        QCOMPARE(ask(plain, owner, id, "How many clients do I have?").status, 200);
        const auto listed = plain.call(
            "GET",
            QStringLiteral("/ai/conversations?portfolio_id=%1&user_id=%2").arg(owner.pid).arg(owner.userId),
            {}, owner.token);
        QCOMPARE(listed.status, 200);
        const QJsonArray conversations = data(listed).value("conversations").toArray();
        // Holds only while no earlier slot has opened a conversation for the owner on this server.
        QCOMPARE(conversations.size(), 1);
        QCOMPARE(conversations[0].toObject().value("title").toString(), "How many clients do I have?");
        // start() asked for "gpt-5-nano", yet the list shows no model name: the server records
        // what really answers, not what the caller named.
        QCOMPARE(conversations[0].toObject().value("model").toString(), ""); // no model answers here

        const auto reopened = plain.call(
            "GET", QStringLiteral("/ai/conversations/%1/messages?portfolio_id=%2").arg(id).arg(owner.pid), {},
            owner.token);
        const QJsonArray messages = data(reopened).value("messages").toArray();
        // One question stores two messages, the question first and the answer second.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].toObject().value("role").toString(), "user");
        QCOMPARE(messages[0].toObject().value("content").toString(), "How many clients do I have?");
        QCOMPARE(messages[1].toObject().value("role").toString(), "assistant");

        // Another user sees none of it: not through their own portfolio, not through the owner's.
        const QString path = QStringLiteral("/ai/conversations/%1/messages?portfolio_id=%2").arg(id);
        // The path was built with only the conversation id filled in, so its second placeholder is
        // still open and takes a different portfolio in each call. The reply is 404 and not 403,
        // so the status does not reveal that the conversation exists.
        QCOMPARE(plain.call("GET", path.arg(stranger.pid), {}, stranger.token).status, 404);
        QCOMPARE(plain.call("GET", path.arg(owner.pid), {}, stranger.token).status, 404);
        QCOMPARE(ask(plain, stranger, id, "And mine?").status, 404);
        QCOMPARE(data(plain.call("GET", QStringLiteral("/ai/conversations?portfolio_id=%1").arg(stranger.pid),
                                 {}, stranger.token))
                     .value("conversations")
                     .toArray()
                     .size(),
                 0);
        // naming someone else's user id reads nothing
        QCOMPARE(plain
                     .call("GET",
                           QStringLiteral("/ai/conversations?portfolio_id=%1&user_id=%2")
                               .arg(stranger.pid)
                               .arg(owner.userId),
                           {}, stranger.token)
                     .status,
                 404);
        // With no token the request stops at 401, before any question of whose conversations they
        // are.
        QCOMPARE(plain.call("GET", "/ai/conversations", {}, "").status, 401);
    }

    // Each row names the body sent and the field that must appear under "errors". A question of
    // blanks counts as no question, and a context has to be a JSON object, not a string.
    void refusedRequests_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        QTest::newRow("no question") << QJsonObject{{"content", "  "}} << "content";
        QTest::newRow("context not an object")
            << QJsonObject{{"content", "Hi"}, {"context", "dashboard"}} << "context";
    }
    void refusedRequests() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        // The conversation is a real one of the owner's, so the body is the only thing left to
        // refuse. Without it the reply could be a 404 and not the 422 under test.
        const qint64 id = start(plain, owner, "Refused");
        const auto r = plain.call(
            "POST", QStringLiteral("/ai/conversations/%1/message?portfolio_id=%2").arg(id).arg(owner.pid),
            body, owner.token);
        QCOMPARE(r.status, 422);
        QVERIFY(r.body.value("errors").toObject().contains(field));
        // Starting a conversation has a check of its own: with the portfolio given but no title,
        // the error is filed under "title".
        const auto untitled =
            plain.call("POST", "/ai/conversations/start", {{"portfolio_id", owner.pid}}, owner.token);
        QCOMPARE(untitled.status, 422);
        QVERIFY(untitled.body.value("errors").toObject().contains("title"));
    }

    // Seeds clients, invoices and tasks with known amounts, asks the built-in questions and
    // compares the answers with sums worked out by hand. The stranger gets records too, so any
    // mixing of portfolios would change the figures.
    void builtInAnswersComeFromEveryRecord() {
        // Only this id is kept, because all the owner's invoices go to Sipho. The other two
        // clients are there for the count.
        const qint64 sipho = client(plain, owner, "Sipho");
        client(plain, owner, "Thandi");
        client(plain, owner, "Johan", false);
        // two overdue (R 115,00 and R 288,08 with VAT, half-up), one due later, one paid, one draft
        invoice(plain, owner, sipho, "sent", "100.00", -20, -5);
        // R 250,50 with 15 % VAT is 288,075, exactly half a cent, so this price shows the
        // rounding: half-up gives 288,08.
        invoice(plain, owner, sipho, "pending", "250.50", -40, -1);
        invoice(plain, owner, sipho, "sent", "1000.00", 0, 14);
        // The invoice starts as sent and is then paid in full: 500,00 plus 75,00 VAT is the 575.00
        // recorded below. From then on it must be missing from what is owed but present in the
        // revenue.
        const qint64 paid = invoice(plain, owner, sipho, "sent", "500.00", 0, 14);
        QCOMPARE(
            plain
                .call("POST",
                      QStringLiteral("/portfolios/%1/invoices/%2/record-payment").arg(owner.pid).arg(paid),
                      {{"amount", "575.00"}, {"payment_date", day(0)}, {"payment_method", "eft"}},
                      owner.token)
                .status,
            200);
        // A draft counts as invoiced by issue date and in the number of invoices, but not as money
        // owed.
        invoice(plain, owner, sipho, "draft", "200.00", 0, 14);
        // another portfolio's records count nowhere
        invoice(plain, stranger, client(plain, stranger, "Pieter"), "sent", "9999.00", -30, -10);

        // Uses ask() and not answerTo() because the links in the reply are checked as well as the
        // text.
        const auto counted = ask(plain, owner, start(plain, owner, "Clients"), "How many clients do I have?");
        QCOMPARE(data(counted).value("links").toArray(),
                 (QJsonArray{QJsonObject{{"label", "Open clients"}, {"path", "/clients"}}}));
        const QString clients = data(counted).value("assistant").toString();
        QVERIFY2(clients.startsWith("You have 3 clients: 2 active and 1 inactive."), qPrintable(clients));
        QVERIFY(clients.contains("No language model is configured on the server"));

        // The two overdue totals add up: 115,00 + 288,08 = 403,08.
        const QString overdue = answerTo(plain, owner, "Show me overdue invoices");
        QVERIFY2(
            overdue.startsWith("2 invoices are overdue, with " + rand("403,08") + " still owed on them."),
            qPrintable(overdue));
        QVERIFY(overdue.contains("Sipho Plumbing (Pty) Ltd: " + rand("288,08") + " owed"));
        QVERIFY(!overdue.contains("9") || !overdue.contains(rand("11 498,85")));

        // Owed is the two overdue invoices plus the one due in 14 days: 115,00 + 288,08 + 1 150,00
        // = 1 553,08. The paid one and the draft stay out.
        const QString owed = answerTo(plain, owner, "What is my outstanding balance?");
        QVERIFY2(owed.startsWith("Your clients owe " + rand("1 553,08") +
                                 " on invoices sent and not yet paid; " + rand("403,08") +
                                 " of that is overdue."),
                 qPrintable(owed));

        // This month's invoices by issue date: the three of today, plus any overdue one issued this month.
        const QDate today = ServerFixture::businessToday();
        // Whole cents avoid floating-point error. The three invoices issued today, with VAT, are 1
        // 150,00, 575,00 and 230,00, together 195500 cents.
        qint64 invoiced = 115000 + 57500 + 23000;
        // Whether the invoice issued 20 days ago belongs to this month depends on the day the test
        // runs. On the 25th it was issued on the 5th and adds 115,00; on the 10th it falls in the
        // month before and adds nothing.
        if (today.addDays(-20).month() == today.month()) invoiced += 11500;
        if (today.addDays(-40).month() == today.month()) invoiced += 28808;
        const QString revenue = answerTo(plain, owner, "Analyze my revenue this month");
        QVERIFY2(revenue.contains("- Paid invoices: " + rand("575,00")), qPrintable(revenue));
        // Formats the cents the way the answer does. 195500 / 100 is 1955, which the English
        // locale writes "1,955"; the comma becomes a no-break space, and only then are the decimal
        // comma and the two-digit cents added, giving "1 955,00". Adding the decimals before the
        // replacement would lose their comma.
        const QString shown = QLocale(QLocale::English).toString(invoiced / 100).replace(',', kNbsp) + "," +
                              QString("%1").arg(invoiced % 100, 2, 10, QChar('0'));
        QVERIFY2(revenue.contains("- Invoiced (by issue date): " + rand(shown)), qPrintable(revenue));

        // tasks: completed and cancelled ones are not pending; one due yesterday is late
        const QString tasks = QStringLiteral("/portfolios/%1/tasks").arg(owner.pid);
        const QList<std::pair<QString, int>> seeded = {
            {"completed", -1}, {"cancelled", -1}, {"in_progress", -1}, {"todo", 3}, {"review", 0}};
        for (const auto& [status, due] : seeded)
            QCOMPARE(plain
                         .call("POST", tasks,
                               {{"title", "Quote for " + status}, {"status", status}, {"due_date", day(due)}},
                               owner.token)
                         .status,
                     201);
        // Three days late and in another portfolio: if it leaked in, it would change the count and
        // the list.
        plain.call("POST", QStringLiteral("/portfolios/%1/tasks").arg(stranger.pid),
                   {{"title", "Not ours"}, {"status", "todo"}, {"due_date", day(-3)}}, stranger.token);
        // The expected start also fixes the order, with the late task first, and the wording: the
        // status in_progress is shown as "in progress", while the title keeps its underscore.
        const QString pending = answerTo(plain, owner, "What tasks are pending?");
        QVERIFY2(pending.startsWith("3 tasks are not completed, 1 past the due date.\n- Quote for "
                                    "in_progress (in progress, due "),
                 qPrintable(pending));
        QVERIFY(!pending.contains("Not ours") && !pending.contains("Quote for completed"));

        // asked to change something, it explains and links to the screen that does it
        const auto created =
            ask(plain, owner, start(plain, owner, "Create"), "Create an invoice for Sipho for R 500");
        QVERIFY(data(created)
                    .value("assistant")
                    .toString()
                    .startsWith("I only read your records and never change them myself. To create invoices"));
        // The link leads to the form where the user can create the invoice.
        QCOMPARE(data(created).value("links").toArray().first().toObject().value("path").toString(),
                 "/create-invoice");
        // The total is still the five invoices seeded above: two overdue, one due later, one paid
        // and one draft.
        QCOMPARE(
            data(plain.call("GET", QStringLiteral("/portfolios/%1/invoices").arg(owner.pid), {}, owner.token))
                .value("pagination")
                .toObject()
                .value("total")
                .toInt(),
            5); // nothing was made

        const QString other = answerTo(plain, owner, "Write me a poem about VAT");
        QVERIFY(other.startsWith("I cannot answer that without a language model."));
        // Questions have built-in answers, but drafting a text has none, so without a model the
        // server replies 503 and says why.
        const auto drafted = plain.call(
            "POST", "/ai/generate", {{"portfolio_id", owner.pid}, {"prompt", "A leave policy"}}, owner.token);
        QCOMPARE(drafted.status, 503);
        QCOMPARE(drafted.body.value("message").toString(), "No language model is configured on the server.");
        QCOMPARE(data(plain.call("GET", "/ai/status", {}, owner.token)).value("model_configured").toBool(),
                 false);
    }

    // A member whose role holds the client list but not the invoices is told the one, not the other.
    void builtInAnswersFollowTheMembersRights() {
        // Builds a member with narrow rights step by step: create a role, allow its permissions,
        // invite a person, accept, sign in, assign the role. Then the same questions are asked as
        // that member. The three clients it expects come from the previous slot.
        const QString base = QStringLiteral("/portfolios/%1").arg(owner.pid);
        const qint64 role =
            data(plain.call("POST", base + "/roles", {{"name", "Clients and assistant"}}, owner.token))
                .value("id")
                .toInteger();
        QVERIFY(role > 0);
        // One key opens the client list and two open the assistant. None covers invoices, which is
        // what the second question below runs into.
        for (const QString key : {"clientcontroller.index", "aicontroller.index", "aicontroller.getanswers"})
            QCOMPARE(plain
                         .call("POST", base + QStringLiteral("/roles/%1/permissions").arg(role),
                               {{"permission_key", key}, {"allowed", true}}, owner.token)
                         .status,
                     200);
        // The invitation carries the ready-made role "viewer". The narrow role is assigned only
        // after the person has accepted, because that call needs the new user's id.
        QCOMPARE(plain
                     .call("POST", base + "/invite", {{"email", "clerk@mthembu.co.za"}, {"role", "viewer"}},
                           owner.token)
                     .status,
                 201);
        QString invitation;
        // Here "data" is an array and not an object, so the data() helper would return nothing and
        // the body is read directly. The token is found by the invited email address.
        for (const QJsonValue& v :
             plain.call("GET", base + "/invitations", {}, owner.token).body.value("data").toArray())
            if (v.toObject().value("email").toString() == "clerk@mthembu.co.za")
                invitation = v.toObject().value("token").toString();
        // Sent without a bearer token: the invited person has no account yet, and the invitation's
        // token identifies them.
        QCOMPARE(plain
                     .call("POST", "/portfolios/invitations/accept",
                           {{"token", invitation},
                            {"first_name", "Zanele"},
                            {"last_name", "Khumalo"},
                            {"password", "Str0ng!pass"}})
                     .status,
                 200);
        const QJsonObject signedIn = data(plain.call(
            "POST", "/auth/login", {{"email", "clerk@mthembu.co.za"}, {"password", "Str0ng!pass"}}));
        // The clerk did not register through account(), so the parts are put together by hand. The
        // portfolio is the owner's, which is where the clerk is a member.
        const Account clerk{signedIn.value("tokens").toObject().value("access_token").toString(), owner.pid,
                            signedIn.value("user").toObject().value("id").toInteger()};
        QCOMPARE(plain
                     .call("POST", base + "/roles/assign", {{"user_id", clerk.userId}, {"role_id", role}},
                           owner.token)
                     .status,
                 200);
        // The same figure the owner gets: the rights decide which records may be read, not how
        // they are counted.
        QVERIFY(answerTo(plain, clerk, "How many clients do I have?").startsWith("You have 3 clients"));
        QVERIFY(
            answerTo(plain, clerk, "Show me overdue invoices")
                .startsWith("Your role does not let you see the invoices, so I cannot answer about them."));
        // and the owner's conversations stay the owner's
        QCOMPARE(data(plain.call("GET", QStringLiteral("/ai/conversations?portfolio_id=%1").arg(owner.pid),
                                 {}, clerk.token))
                     .value("conversations")
                     .toArray()
                     .size(),
                 2);
    }

    // Follows a question to the model and back: what the request holds, what the reply and the
    // stored messages keep, how a second question carries the first, and drafting both whole and
    // streamed. At the end it looks for the key in everything that came out.
    void aModelIsSentTheContextAndNoKeyComesBack() {
        // Declared before the server, so it is destroyed after it and the address stays valid for
        // as long as the server runs.
        StandInModel model;
        // The line break and the markup must come back exactly as the model sent them.
        model.answerWith("You have 2 overdue invoices.\n<b>Follow up</b> with Sipho.");
        auto server = withModel(model.baseUrl(), {{"NORVY_AI_SHARE_DATA", "yes"}});
        QVERIFY(server);
        const Account a = account(*server, "lerato@mthembu.co.za");
        const Account other = account(*server, "other@example.co.za");
        // Gives the second portfolio names that occur nowhere else, so finding either in the
        // request can only mean a leak. Dividing the status by 100 accepts any 2xx reply.
        QCOMPARE(server->call("PATCH", QStringLiteral("/portfolios/%1").arg(other.pid),
                              {{"name", "Other Holdings"}, {"trading_name", "Other Traders"}}, other.token)
                         .status /
                     100,
                 2);
        const QJsonObject snapshot{{"summary", QJsonObject{{"totalInvoices", 2}}},
                                   {"invoices", QJsonArray{QJsonObject{{"invoice_number", "INV-0001"}}}}};
        // A context as the panel might send it, with one false claim: the portfolio name belongs
        // to the other user. The checks below expect the page, the description and the snapshot to
        // reach the model, but not that name.
        const QJsonObject context{{"page", "dashboard"},
                                  {"portfolio", "Other Traders"}, // what the caller says is not believed
                                  {"industry", "Plumbing"},
                                  {"apiCapabilities", QJsonObject{{"description", "You are an AI agent"}}},
                                  {"businessData", snapshot}};
        const qint64 id = start(*server, a, "Show me overdue invoices");
        const auto first = ask(*server, a, id, "Show me overdue invoices", context);
        QCOMPARE(first.status, 200);
        QCOMPARE(data(first).value("assistant").toString(),
                 "You have 2 overdue invoices.\n<b>Follow up</b> with Sipho.");
        // The name and the token count are taken from the model's reply and passed on under "raw".
        QCOMPARE(data(first).value("raw").toObject().value("model").toString(), "stand-in-model");
        QCOMPARE(data(first).value("raw").toObject().value("usage").toObject().value("total_tokens").toInt(),
                 42);

        // One question makes exactly one request to the model.
        QCOMPARE(model.seen().size(), 1);
        const StandInModel::Seen& sent = model.seen().first();
        QCOMPARE(sent.headers.value("authorization"), "Bearer " + kKey.toUtf8());
        QCOMPARE(sent.body.value("model").toString(), "stand-in-model");
        const QJsonArray messages = sent.body.value("messages").toArray();
        // A first question needs two messages: the system text, then the user's question.
        QCOMPARE(messages.size(), 2);
        const QString system = messages[0].toObject().value("content").toString();
        QVERIFY2(system.contains("The user is on the dashboard screen."), qPrintable(system));
        QVERIFY(system.contains("Portfolio: "));
        QVERIFY(system.contains("You are an AI agent"));
        // The whole request is searched as text, so the other portfolio's names would be found in
        // any message or field.
        const QString whole = QString::fromUtf8(QJsonDocument(sent.body).toJson());
        QVERIFY2(!whole.contains("Other Traders") && !whole.contains("Other Holdings"), qPrintable(whole));
        const QString question = messages[1].toObject().value("content").toString();
        QVERIFY(question.startsWith("You are an AI agent with access to business APIs. You can:"));
        // The user's words come after a fixed introduction and a line telling the model whether
        // records are attached.
        QVERIFY(question.contains("Available data: FETCHED\n\nUser's question: Show me overdue invoices"));
        // QJsonObject keeps its keys sorted, so "invoices" comes first in the indented text
        // although the snapshot was built with "summary" first.
        QVERIFY(question.contains("Current business data:\n{\n  \"invoices\": ["));

        // the next question carries the conversation so far
        QCOMPARE(ask(*server, a, id, "And the oldest?").status, 200);
        const QJsonArray second = model.seen().last().body.value("messages").toArray();
        // System text, first question, first answer and the new question make four.
        QCOMPARE(second.size(), 4);
        // The earlier question is repeated as the user typed it, without the introduction and
        // business data that went with it the first time. Old snapshots are therefore not sent
        // again.
        QCOMPARE(second[1].toObject().value("content").toString(), "Show me overdue invoices");
        QCOMPARE(second[3].toObject().value("content").toString(), "And the oldest?");

        const auto reopened = server->call(
            "GET", QStringLiteral("/ai/conversations/%1/messages?portfolio_id=%2").arg(id).arg(a.pid), {},
            a.token);
        const QJsonArray stored = data(reopened).value("messages").toArray();
        // Two questions and two answers. The system text is sent to the model but not stored with
        // the conversation.
        QCOMPARE(stored.size(), 4);
        QCOMPARE(stored[1].toObject().value("metadata").toObject().value("model").toString(),
                 "stand-in-model");
        QCOMPARE(stored[1].toObject().value("metadata").toObject().value("tokens").toInt(), 42);

        // drafting, whole and streamed
        const auto drafted = server->call(
            "POST", "/ai/generate",
            {{"portfolio_id", a.pid}, {"prompt", "A leave policy"}, {"user_id", a.userId}}, a.token);
        QCOMPARE(drafted.status, 200);
        QCOMPARE(data(drafted).value("content").toString(),
                 "You have 2 overdue invoices.\n<b>Follow up</b> with Sipho.");
        model.answerWith("# Leave policy\n\nTwenty-one days a year.");
        const auto streamed = server->call("POST", "/ai/stream",
                                           {{"portfolio_id", a.pid}, {"prompt", "A leave policy"}}, a.token);
        QCOMPARE(streamed.status, 200);
        // The server asks the model for a stream too, and does not just cut up a finished answer.
        QVERIFY(model.seen().last().body.value("stream").toBool());
        QString joined;
        int events = 0;
        // The stream is made of server-sent events: each "data: " line holds a JSON object with a
        // piece of the text, and mid(6) drops that prefix. Blank separator lines and the closing
        // [DONE] mark are passed over, since neither carries text.
        for (const QByteArray& line : streamed.raw.split('\n')) {
            if (!line.startsWith("data: ") || line == "data: [DONE]") continue;
            joined += QJsonDocument::fromJson(line.mid(6)).object().value("content").toString();
            ++events;
        }
        QCOMPARE(joined, "# Leave policy\n\nTwenty-one days a year.");
        // More than one event shows that the text arrived in pieces. The joined text alone would
        // look the same for a single large event.
        QVERIFY(events > 1);
        QVERIFY(streamed.raw.endsWith("data: [DONE]\n\n"));

        const auto status = server->call("GET", "/ai/status", {}, a.token);
        QCOMPARE(data(status).value("shares_data").toBool(), true);
        QVERIFY(!status.raw.contains(kKey.toUtf8()));
        for (const auto& r : {first, reopened, drafted, streamed, status})
            QVERIFY(!r.raw.contains(kKey.toUtf8()));
        // The key may not show up in the log or be stored either, so the search covers the
        // server's log and a dump of the database as well as the replies.
        QVERIFY(!server->log().contains(kKey));
        QVERIFY(!server->databaseDump().contains(kKey.toUtf8()));
    }

    // With sharing turned off the question is still answered, but the records the caller attached
    // are left out and the prompt says NOT FETCHED, so the model is told that it has no data.
    void portfolioDataStaysWhenSharingIsOff() {
        StandInModel model;
        auto server = withModel(model.baseUrl(), {{"NORVY_AI_SHARE_DATA", "no"}});
        QVERIFY(server);
        const Account a = account(*server, "private@mthembu.co.za");
        const QJsonObject context{
            {"page", "invoices"},
            {"businessData",
             QJsonObject{{"clients", QJsonArray{QJsonObject{{"email", "secret@client.co.za"}}}}}}};
        QCOMPARE(
            ask(*server, a, start(*server, a, "Analyze"), "Analyze my revenue this month", context).status,
            200);
        // Searching the complete request makes sure the address was not passed on in any other
        // field.
        const QString whole = QString::fromUtf8(QJsonDocument(model.seen().last().body).toJson());
        QVERIFY(!whole.contains("secret@client.co.za"));
        QVERIFY(whole.contains("Available data: NOT FETCHED"));
        QCOMPARE(data(server->call("GET", "/ai/status", {}, a.token)).value("shares_data").toBool(), false);
    }

    void recordsGoToAHostedModelOnlyWhenAllowed_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("share");
        QTest::addColumn<bool>("shared");
        QTest::newRow("hosted, by default") << "https://models.example.com/v1"
                                            << "" << false;
        QTest::newRow("hosted, allowed") << "https://models.example.com/v1"
                                         << "yes" << true;
        QTest::newRow("this machine, by default") << "http://localhost:8081/v1"
                                                  << "" << true;
        QTest::newRow("this machine, refused") << "http://127.0.0.1:8081/v1"
                                               << "no" << false;
    }
    // Only /ai/status is read and no question is asked, so nothing has to listen at these
    // addresses. Each row starts a fresh server, because the settings are given at start.
    void recordsGoToAHostedModelOnlyWhenAllowed() {
        QFETCH(QString, url);
        QFETCH(QString, share);
        QFETCH(bool, shared);
        auto server = withModel(url, {{"NORVY_AI_SHARE_DATA", share}});
        QVERIFY(server);
        const Account a = account(*server, "share@mthembu.co.za");
        const QJsonObject status = data(server->call("GET", "/ai/status", {}, a.token));
        QCOMPARE(status.value("model_configured").toBool(), true);
        QCOMPARE(status.value("shares_data").toBool(), shared);
    }

    // Puts the server through four failures: a refusal, an answer that is too long, silence, and
    // nothing listening. Each must end in a 502 with a message a user can read.
    void modelFailuresEndInAClearMessage() {
        StandInModel model;
        // One second keeps the silent case short, and the same number appears in the expected
        // message.
        auto server = withModel(model.baseUrl(), {{"NORVY_AI_TIMEOUT_SECONDS", "1"}});
        QVERIFY(server);
        const Account a = account(*server, "failures@mthembu.co.za");
        const qint64 id = start(*server, a, "Failures");

        // The model's own 404 must not be passed on as the server's status, since that would read
        // as a missing conversation. It becomes 502, and the model's explanation is quoted in the
        // message.
        model.refuseWith(404, "The model `stand-in-model` does not exist");
        auto r = ask(*server, a, id, "Hello");
        QCOMPARE(r.status, 502);
        QCOMPARE(r.body.value("message").toString(),
                 "The language model refused the question: The model `stand-in-model` does not exist");

        // That is 5,242,880 characters, over the limit the server sets for an answer. The reply is
        // an error and not a shortened text.
        model.answerWith(QString(5 * 1024 * 1024, 'a')); // an endpoint that sends on and on
        r = ask(*server, a, id, "Hello");
        QCOMPARE(r.status, 502);
        QCOMPARE(r.body.value("message").toString(),
                 "The language model sent back more than an answer can hold.");

        model.hang();
        QElapsedTimer clock;
        clock.start();
        r = ask(*server, a, id, "Hello again");
        QCOMPARE(r.status, 502);
        QCOMPARE(r.body.value("message").toString(),
                 "The language model did not answer within 1 seconds. Please try again.");

        QTcpServer closed; // a port that was free a moment ago and is free again
        // Port 0 lets the system pick a free port. The number has to be read before close(),
        // because a closed server reports 0.
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        // A second server is needed because the model's address is fixed when a server starts.
        // Accounts are not shared between servers, so a new user is registered on it.
        auto away = withModel(QStringLiteral("http://127.0.0.1:%1/v1").arg(port));
        QVERIFY(away);
        const Account b = account(*away, "away@mthembu.co.za");
        r = ask(*away, b, start(*away, b, "Away"), "Hello");
        QCOMPARE(r.status, 502);
        QCOMPARE(r.body.value("message").toString(),
                 "The language model could not be reached at the address the server is set up with.");
        // Failing to connect is a likely moment to log request details, so the key is looked for
        // again in the log and in the reply.
        QVERIFY(!away->log().contains(kKey));
        QVERIFY(!r.raw.contains(kKey.toUtf8()));
    }
};

// Runs with QCoreApplication, so sockets and timers work without a display. The .moc file is
// included because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(AssistantServiceTest)
#include "test_assistant_service.moc"
