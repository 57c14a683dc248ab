// Roles, grants, members and invitations over real HTTP: who may do what,
// that a changed role counts on the next request, and that nobody grants or
// takes more than they hold.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

namespace {
QString tokenOf(const QJsonObject& payload) {
    return payload.value("tokens").toObject().value("access_token").toString();
}

struct Person {
    qint64 id = 0;
    QString token;
};

const QStringList kAdminPatterns = {"portfoliocontroller", "clientcontroller", "invoicecontroller",
                                    "settingscontroller", "reportcontroller"};
} // namespace

class RolesTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    qint64 pid = 0;
    Person owner, admin, editor, viewer, demoted, stranger;
    qint64 administratorRole = 0;
    int serial = 0;
    qint64 invoiceId = 0;

    QString path(const QString& tail = {}) const {
        return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail);
    }

    QString invitationToken(const QString& email) {
        for (const QJsonValue& v :
             server.call("GET", path("/invitations"), {}, owner.token).body.value("data").toArray())
            if (v.toObject().value("email").toString() == email &&
                v.toObject().value("accepted_at").isNull() && v.toObject().value("revoked_at").isNull())
                return v.toObject().value("token").toString();
        return {};
    }

    // Invites a new person, who accepts by making an account and signs in.
    Person join(const QString& email, const QJsonObject& how) {
        QJsonObject body = how;
        body.insert("email", email);
        const auto invited = server.call("POST", path("/invite"), body, owner.token);
        if (invited.status != 201) qWarning() << invited.raw;
        const auto accepted = server.call("POST", "/portfolios/invitations/accept",
                                          {{"token", invitationToken(email)},
                                           {"first_name", "Sipho"},
                                           {"last_name", "Dlamini"},
                                           {"password", "Str0ng!pass"}});
        if (accepted.status != 200) qWarning() << accepted.raw;
        const QJsonObject signedIn =
            server.call("POST", "/auth/login", {{"email", email}, {"password", "Str0ng!pass"}})
                .body.value("data")
                .toObject();
        return Person{signedIn.value("user").toObject().value("id").toInteger(), tokenOf(signedIn)};
    }

    qint64 createRole(const QString& name, const QStringList& patterns, bool isDefault = false) {
        const auto created =
            server.call("POST", path("/roles"), {{"name", name}, {"is_default", isDefault}}, owner.token);
        const qint64 id = created.body.value("data").toObject().value("id").toInteger();
        const auto definitions = server.call("GET", path("/permissions/definitions"), {}, owner.token);
        for (const QJsonValue& d : definitions.body.value("data").toObject().value("items").toArray()) {
            const QString key = d.toObject().value("key").toString();
            for (const QString& p : patterns)
                if (key == p || key.startsWith(p + '.'))
                    server.call("POST", path(QStringLiteral("/roles/%1/permissions").arg(id)),
                                {{"permission_key", key}, {"allowed", true}}, owner.token);
        }
        return id;
    }

    QStringList effective(qint64 userId) {
        const auto a = server.call(
            "GET", path(QStringLiteral("/permissions/effective?user_id=%1").arg(userId)), {}, owner.token);
        QStringList keys;
        for (const QJsonValue& k : a.body.value("data").toObject().value("permissions").toArray())
            keys << k.toString();
        return keys;
    }

    QJsonObject memberRow(qint64 userId) {
        for (const QJsonValue& v : server.call("GET", path("/users"), {}, owner.token)
                                       .body.value("data")
                                       .toObject()
                                       .value("users")
                                       .toArray())
            if (v.toObject().value("id").toInteger() == userId) return v.toObject();
        return {};
    }

    // N calls at once, each on its own connection; the statuses in any order.
    QList<int> parallel(const QString& method, const QString& target, const QList<QJsonObject>& bodies,
                        const QString& token = {}) {
        std::vector<std::unique_ptr<QNetworkAccessManager>> networks;
        QList<QNetworkReply*> replies;
        for (const QJsonObject& body : bodies) {
            networks.push_back(std::make_unique<QNetworkAccessManager>());
            QNetworkRequest req(QUrl(server.baseUrl() + target));
            req.setRawHeader("Content-Type", "application/json");
            if (!token.isEmpty()) req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            replies << networks.back()->sendCustomRequest(req, method.toUtf8(), QJsonDocument(body).toJson());
        }
        QList<int> statuses;
        for (QNetworkReply* r : replies) {
            if (!r->isFinished()) QSignalSpy(r, &QNetworkReply::finished).wait(60000);
            statuses << r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        }
        return statuses;
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject o = server.registerUser("owner@karoo.co.za");
        owner = Person{o.value("user").toObject().value("id").toInteger(), tokenOf(o)};
        pid = o.value("portfolio").toObject().value("id").toInteger();
        const QJsonObject s = server.registerUser("stranger@example.co.za");
        stranger = Person{s.value("user").toObject().value("id").toInteger(), tokenOf(s)};
        administratorRole = createRole("Administrator", kAdminPatterns);
        admin = join("admin@karoo.co.za", {{"role", "admin"}});
        editor = join("editor@karoo.co.za", {{"role", "editor"}});
        viewer = join("viewer@karoo.co.za", {{"role", "viewer"}});
        // Invited with the Administrator role, which makes an administrator, then lowered to viewer.
        demoted = join("demoted@karoo.co.za", {{"role_id", administratorRole}});
        QCOMPARE(memberRow(demoted.id).value("role").toString(), "admin");
        QVERIFY(effective(demoted.id).contains("portfoliocontroller.update"));
        QCOMPARE(server
                     .call("PATCH", path(QStringLiteral("/users/%1").arg(demoted.id)), {{"role", "viewer"}},
                           owner.token)
                     .status,
                 200);
        QVERIFY(admin.id && editor.id && viewer.id && demoted.id);
    }

    // Which reads and writes each kind of member gets; a refusal names the key.
    void whoMayDoWhat_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>(
            "allowed"); // o a e v d: owner, admin, editor, viewer, demoted administrator
        QTest::newRow("read portfolio") << "GET"
                                        << ""
                                        << "portfoliocontroller.show"
                                        << "oaevd";
        QTest::newRow("list clients") << "GET"
                                      << "/clients"
                                      << "clientcontroller.index"
                                      << "oaevd";
        QTest::newRow("list members") << "GET"
                                      << "/users"
                                      << "portfoliocontroller.getusers"
                                      << "oaed";
        QTest::newRow("list invitations") << "GET"
                                          << "/invitations"
                                          << "portfoliocontroller.getinvitations"
                                          << "oa";
        QTest::newRow("read roles") << "GET"
                                    << "/roles"
                                    << "portfoliocontroller.getroles"
                                    << "oad";
        QTest::newRow("create client") << "POST"
                                       << "/clients"
                                       << "clientcontroller.store"
                                       << "oae";
        QTest::newRow("edit portfolio") << "PATCH"
                                        << ""
                                        << "portfoliocontroller.update"
                                        << "oa";
        QTest::newRow("invite") << "POST"
                                << "/invite"
                                << "portfoliocontroller.inviteuser"
                                << "oa";
        QTest::newRow("create tax rate") << "POST"
                                         << "/tax/rates"
                                         << "settingscontroller.updatetaxsettings"
                                         << "oae";
        QTest::newRow("create role") << "POST"
                                     << "/roles"
                                     << "portfoliocontroller.createrole"
                                     << "oa";
        QTest::newRow("default grant") << "POST"
                                       << "/permissions/grant"
                                       << "portfoliocontroller.grantpermission"
                                       << "oa";
    }
    void whoMayDoWhat() {
        QFETCH(QString, method);
        QFETCH(QString, tail);
        QFETCH(QString, key);
        QFETCH(QString, allowed);
        const QList<QPair<QChar, Person>> people = {
            {'o', owner}, {'a', admin}, {'e', editor}, {'v', viewer}, {'d', demoted}};
        for (const auto& [letter, person] : people) {
            const QString n = QString::number(++serial);
            const QJsonObject body{{"name", "Role " + n},
                                   {"notes", "Checked " + n},
                                   {"email", n + "@invitee.co.za"},
                                   {"role", "viewer"},
                                   {"percentage", 15},
                                   {"first_name", "Naledi"},
                                   {"last_name", "Khumalo"},
                                   {"company", "Acme " + n},
                                   {"address", "12 Long Street"},
                                   {"city", "Cape Town"},
                                   {"state", "Western Cape"},
                                   {"zip_code", "8001"},
                                   {"permission_key", "clientcontroller.index"},
                                   {"allowed", true}};
            const auto a = server.call(method, path(tail), body, person.token);
            if (allowed.contains(letter)) {
                QVERIFY2(a.status >= 200 && a.status < 300, qPrintable(QString(letter) + ": " + a.raw));
            } else {
                QVERIFY2(a.status == 403, qPrintable(QString(letter) + ": " + a.raw));
                QCOMPARE(a.body.value("errors")
                             .toObject()
                             .value("required_permissions")
                             .toArray()
                             .first()
                             .toString(),
                         key);
            }
        }
    }

    // Every declared key against every member role and a custom role: owners hold all, admins all
    // but the owner's own, editors what is held from editor or viewer, viewers the reads; a custom
    // role narrows to what it allows within the member role.
    void everyKeyIsHeldByTheRanksItPromises() {
        const auto definitions = server.call("GET", path("/permissions/definitions"), {}, owner.token);
        QHash<QString, int> heldFrom;
        static const QStringList ranks = {"viewer", "editor", "admin", "owner"};
        for (const QJsonValue& d : definitions.body.value("data").toObject().value("items").toArray())
            heldFrom.insert(d.toObject().value("key").toString(),
                            ranks.indexOf(d.toObject().value("held_from").toString()));
        QVERIFY(heldFrom.size() > 60);
        const Person narrowed = join("narrowed@karoo.co.za", {{"role", "editor"}});
        const qint64 narrow = createRole("Clients only", {"clientcontroller.index", "clientcontroller.store",
                                                          "portfoliocontroller.update"});
        QCOMPARE(server
                     .call("POST", path("/roles/assign"), {{"user_id", narrowed.id}, {"role_id", narrow}},
                           owner.token)
                     .status,
                 422); // the role allows more than an editor may hold
        const qint64 clientsOnly =
            createRole("Clients only too", {"clientcontroller.index", "clientcontroller.store"});
        QCOMPARE(server
                     .call("POST", path("/roles/assign"),
                           {{"user_id", narrowed.id}, {"role_id", clientsOnly}}, owner.token)
                     .status,
                 200);
        const QStringList ownerKeys = effective(owner.id), adminKeys = effective(admin.id),
                          editorKeys = effective(editor.id), viewerKeys = effective(viewer.id),
                          narrowedKeys = effective(narrowed.id);
        static const QRegularExpression read(
            "\\.(index|show|get[a-z]+|overview|dashboard|clients|projects|tasks|"
            "trialbalance|balancesheet|profitloss|custompdf)$");
        for (auto it = heldFrom.cbegin(); it != heldFrom.cend(); ++it) {
            const QString& key = it.key();
            const int rank = it.value();
            QVERIFY2(rank >= 0, qPrintable(key));
            QVERIFY2(ownerKeys.contains(key), qPrintable(key));
            QVERIFY2(adminKeys.contains(key) == (rank <= 2), qPrintable(key));
            QVERIFY2(editorKeys.contains(key) == (rank <= 1), qPrintable(key));
            QVERIFY2(viewerKeys.contains(key) == (rank == 0), qPrintable(key));
            QVERIFY2(narrowedKeys.contains(key) ==
                         (key == "clientcontroller.index" || key == "clientcontroller.store"),
                     qPrintable(key));
            // reads of the business records go to viewers, changes never do; the team is the admins'
            if (!key.startsWith("portfoliocontroller."))
                QVERIFY2((rank == 0) == read.match(key).hasMatch(), qPrintable(key));
        }
        QCOMPARE(heldFrom.value("portfoliocontroller.destroy"), 3);
    }

    // Invited members on quotes, invoices, templates, accounts and tax rates: a read is never
    // refused to a viewer, a change is refused to a viewer only.
    void invitedMembersDoWhatTheirRankPromises_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("allowed"); // a e v: admin, editor, viewer
        QTest::newRow("list quotes") << "GET"
                                     << "/quotes"
                                     << "quotecontroller.index"
                                     << "aev";
        QTest::newRow("create quote") << "POST"
                                      << "/quotes"
                                      << "quotecontroller.store"
                                      << "ae";
        QTest::newRow("list invoices") << "GET"
                                       << "/invoices"
                                       << "invoicecontroller.index"
                                       << "aev";
        QTest::newRow("open invoice") << "GET"
                                      << "/invoices/{invoice}"
                                      << "invoicecontroller.show"
                                      << "aev";
        QTest::newRow("create invoice") << "POST"
                                        << "/invoices"
                                        << "invoicecontroller.store"
                                        << "ae";
        QTest::newRow("list templates") << "GET"
                                        << "/invoice-templates?portfolio_id={pid}"
                                        << "invoicetemplatecontroller.index"
                                        << "aev";
        QTest::newRow("create template") << "POST"
                                         << "/invoice-templates?portfolio_id={pid}"
                                         << "invoicetemplatecontroller.store"
                                         << "ae";
        QTest::newRow("list accounts") << "GET"
                                       << "/bookkeeping/accounts"
                                       << "bookkeepingcontroller.getaccounts"
                                       << "aev";
        QTest::newRow("create account") << "POST"
                                        << "/bookkeeping/accounts"
                                        << "bookkeepingcontroller.createaccount"
                                        << "ae";
        QTest::newRow("list tax rates") << "GET"
                                        << "/tax/rates"
                                        << "settingscontroller.gettaxsettings"
                                        << "aev";
        QTest::newRow("create tax rate") << "POST"
                                         << "/tax/rates"
                                         << "settingscontroller.updatetaxsettings"
                                         << "ae";
    }
    void invitedMembersDoWhatTheirRankPromises() {
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QString, key);
        QFETCH(QString, allowed);
        if (invoiceId == 0) {
            const qint64 client = server
                                      .call("POST", path("/clients"),
                                            {{"first_name", "Thandi"},
                                             {"last_name", "Nkosi"},
                                             {"email", "thandi@karoo.co.za"},
                                             {"company", "Nkosi Farming"},
                                             {"address", "3 Church Street"},
                                             {"city", "Graaff-Reinet"},
                                             {"state", "Eastern Cape"},
                                             {"zip_code", "6280"},
                                             {"country", "South Africa"}},
                                            owner.token)
                                      .body.value("data")
                                      .toObject()
                                      .value("client")
                                      .toObject()
                                      .value("id")
                                      .toInteger();
            const auto made = server.call(
                "POST", path("/invoices"),
                {{"client_id", client},
                 {"issue_date", QDate::currentDate().toString(Qt::ISODate)},
                 {"due_date", QDate::currentDate().addDays(14).toString(Qt::ISODate)},
                 {"items", QJsonArray{QJsonObject{
                               {"description", "Shearing"}, {"quantity", 1}, {"unit_price", 450}}}}},
                owner.token);
            invoiceId =
                made.body.value("data").toObject().value("invoice").toObject().value("id").toInteger();
            if (invoiceId <= 0) qWarning() << made.raw;
            QVERIFY(invoiceId > 0);
        }
        target.replace("{invoice}", QString::number(invoiceId)).replace("{pid}", QString::number(pid));
        const QString url = target.startsWith("/invoice-templates") ? target : path(target);
        for (const auto& [letter, person] :
             QList<QPair<QChar, Person>>{{'a', admin}, {'e', editor}, {'v', viewer}}) {
            const auto a = server.call(method, url, {}, person.token);
            if (allowed.contains(letter)) {
                // an empty body may be refused as such (422), never for the member's rank
                QVERIFY2(a.status != 403 && a.status != 404, qPrintable(QString(letter) + ": " + a.raw));
                if (method == "GET") QVERIFY2(a.status == 200, qPrintable(QString(letter) + ": " + a.raw));
            } else {
                QVERIFY2(a.status == 403, qPrintable(QString(letter) + ": " + a.raw));
                QCOMPARE(a.body.value("errors")
                             .toObject()
                             .value("required_permissions")
                             .toArray()
                             .first()
                             .toString(),
                         key);
            }
        }
    }

    void strangerGetsNotFoundOnEveryTeamRoute_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("tail");
        for (const auto& [m, p] : QList<QPair<QString, QString>>{{"GET", "/users"},
                                                                 {"POST", "/users"},
                                                                 {"PATCH", "/users/1"},
                                                                 {"DELETE", "/users/1"},
                                                                 {"POST", "/invite"},
                                                                 {"GET", "/invitations"},
                                                                 {"GET", "/roles"},
                                                                 {"POST", "/roles"},
                                                                 {"PATCH", "/roles/1"},
                                                                 {"DELETE", "/roles/1"},
                                                                 {"GET", "/roles/1/permissions"},
                                                                 {"POST", "/roles/1/permissions"},
                                                                 {"POST", "/roles/assign"},
                                                                 {"POST", "/roles/clear"},
                                                                 {"GET", "/permissions/definitions"},
                                                                 {"GET", "/permissions/effective"},
                                                                 {"POST", "/permissions/user/grant"},
                                                                 {"POST", "/permissions/grant"},
                                                                 {"POST", "/permissions/grant-all"}})
            QTest::newRow(qPrintable(m + ' ' + p)) << m << p;
    }
    void strangerGetsNotFoundOnEveryTeamRoute() {
        QFETCH(QString, method);
        QFETCH(QString, tail);
        const auto a = server.call(method, path(tail),
                                   {{"user_id", admin.id}, {"role_id", administratorRole}, {"name", "x"}},
                                   stranger.token);
        QCOMPARE(a.status, 404);
        QVERIFY(!a.raw.contains("karoo.co.za"));
        QString token = invitationToken("resend-me@karoo.co.za");
        if (token.isEmpty()) {
            server.call("POST", path("/invite"), {{"email", "resend-me@karoo.co.za"}}, owner.token);
            token = invitationToken("resend-me@karoo.co.za");
        }
        QVERIFY(!token.isEmpty());
        for (const char* action : {"/portfolios/invitations/resend", "/portfolios/invitations/revoke"})
            QCOMPARE(server.call("POST", action, {{"token", token}}, stranger.token).status, 404);
    }

    void everyPermissionReadsInWords() {
        const auto a = server.call("GET", path("/permissions/definitions"), {}, owner.token);
        const QJsonArray items = a.body.value("data").toObject().value("items").toArray();
        QVERIFY(items.size() > 30);
        for (const QJsonValue& v : items) {
            const QString description = v.toObject().value("description").toString();
            QVERIFY2(!description.isEmpty() && !description.contains("controller"),
                     qPrintable(v.toObject().value("key").toString()));
        }
    }

    // Per-member grants, the assigned role and defaults count on the next
    // request, never above the member's role.
    void grantsCountAtOnceWithinTheMemberRole() {
        const QString store = "clientcontroller.store";
        QVERIFY(!effective(viewer.id).contains(store));
        auto grant = [&](qint64 user, const QString& key, bool allowed) {
            return server.call("POST", path("/permissions/user/grant"),
                               {{"user_id", user}, {"permission_key", key}, {"allowed", allowed}},
                               owner.token);
        };
        // a viewer only reads, whatever is granted
        const auto above = grant(viewer.id, store, true);
        QCOMPARE(above.status, 422);
        QVERIFY(above.body.value("errors").toObject().contains("permission_key"));
        QCOMPARE(grant(viewer.id, "reportcontroller.clients", true).status, 200);
        QVERIFY(effective(viewer.id).contains("reportcontroller.clients"));
        // an editor loses a key at once
        QCOMPARE(server.call("GET", path("/clients"), {}, editor.token).status, 200);
        QCOMPARE(grant(editor.id, "clientcontroller.index", false).status, 200);
        QCOMPARE(server.call("GET", path("/clients"), {}, editor.token).status, 403);
        QCOMPARE(grant(editor.id, "clientcontroller.index", true).status, 200);
        QCOMPARE(server.call("GET", path("/clients"), {}, editor.token).status, 200);
        // an assigned role decides instead of the baseline
        const qint64 readers =
            createRole("Client readers", {"clientcontroller.index", "clientcontroller.show"});
        QCOMPARE(server
                     .call("POST", path("/roles/assign"), {{"user_id", editor.id}, {"role_id", readers}},
                           owner.token)
                     .status,
                 200);
        QCOMPARE(server.call("POST", path("/clients"), {{"first_name", "X"}}, editor.token).status, 403);
        QCOMPARE(server
                     .call("POST", path(QStringLiteral("/roles/%1/permissions").arg(readers)),
                           {{"permission_key", store}, {"allowed", true}}, owner.token)
                     .status,
                 200);
        QCOMPARE(server.call("POST", path("/clients"), {{"first_name", "X"}}, editor.token).status,
                 422); // allowed, so validated
        QCOMPARE(server.call("POST", path("/roles/clear"), {{"user_id", editor.id}}, owner.token).status,
                 200);
        QVERIFY(effective(editor.id).contains("clientcontroller.destroy"));
        // a role above the member's role is refused
        const auto tooHigh =
            server.call("POST", path("/roles/assign"),
                        {{"user_id", viewer.id}, {"role_id", administratorRole}}, owner.token);
        QCOMPARE(tooHigh.status, 422);
        QVERIFY(tooHigh.body.value("errors").toObject().contains("role_id"));
    }

    // Nobody changes their own role, acts above their rank, or hands out what they lack.
    void nobodyGrantsMoreThanTheyHold_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("admin raises own role") << "admin"
                                               << "PATCH"
                                               << "/users/%1"
                                               << "admin" << QJsonObject{{"role", "admin"}} << 422;
        QTest::newRow("admin lowers the owner") << "admin"
                                                << "PATCH"
                                                << "/users/%1"
                                                << "owner" << QJsonObject{{"role", "viewer"}} << 422;
        QTest::newRow("admin removes the owner") << "admin"
                                                 << "DELETE"
                                                 << "/users/%1"
                                                 << "owner" << QJsonObject{} << 422;
        QTest::newRow("admin grants self")
            << "admin"
            << "POST"
            << "/permissions/user/grant"
            << "admin" << QJsonObject{{"permission_key", "portfoliocontroller.destroy"}, {"allowed", true}}
            << 422;
        QTest::newRow("admin grants what only the owner holds")
            << "admin"
            << "POST"
            << "/permissions/grant"
            << "" << QJsonObject{{"permission_key", "portfoliocontroller.destroy"}} << 403;
        QTest::newRow("admin assigns self a role") << "admin"
                                                   << "POST"
                                                   << "/roles/assign"
                                                   << "admin" << QJsonObject{{"role_id", 0}} << 422;
        QTest::newRow("owner's role is not assigned") << "owner"
                                                      << "PATCH"
                                                      << "/users/%1"
                                                      << "owner" << QJsonObject{{"role", "admin"}} << 422;
        QTest::newRow("nobody becomes owner") << "owner"
                                              << "PATCH"
                                              << "/users/%1"
                                              << "viewer" << QJsonObject{{"role", "owner"}} << 422;
        QTest::newRow("editor may not hold role changes")
            << "owner"
            << "POST"
            << "/permissions/user/grant"
            << "editor"
            << QJsonObject{{"permission_key", "portfoliocontroller.updateuserrole"}, {"allowed", true}}
            << 422;
    }
    void nobodyGrantsMoreThanTheyHold() {
        QFETCH(QString, who);
        QFETCH(QString, method);
        QFETCH(QString, tail);
        QFETCH(QString, target);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QHash<QString, Person> people = {
            {"owner", owner}, {"admin", admin}, {"editor", editor}, {"viewer", viewer}};
        if (!target.isEmpty()) body.insert("user_id", people[target].id);
        if (body.contains("role_id")) body.insert("role_id", administratorRole);
        const QString t = tail.contains("%1") ? tail.arg(people[target].id) : tail;
        const auto a = server.call(method, path(t), body, people[who].token);
        QVERIFY2(a.status == status, a.raw.constData());
        QCOMPARE(memberRow(owner.id).value("role").toString(), "owner");
        QCOMPARE(memberRow(admin.id).value("role").toString(), "admin");
    }

    // A member whose own role limits them cannot pass on more than it allows.
    void aLimitedAdministratorGrantsOnlyWhatTheyHold() {
        const Person lead = join("lead@karoo.co.za", {{"role", "admin"}});
        const qint64 leads = createRole("Team leads", {"portfoliocontroller.grantpermission",
                                                       "portfoliocontroller.setrolepermission",
                                                       "portfoliocontroller.show", "clientcontroller.index"});
        QCOMPARE(
            server
                .call("POST", path("/roles/assign"), {{"user_id", lead.id}, {"role_id", leads}}, owner.token)
                .status,
            200);
        const auto refused = server.call("POST", path("/permissions/grant"),
                                         {{"permission_key", "clientcontroller.destroy"}}, lead.token);
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.body.value("errors")
                     .toObject()
                     .value("required_permissions")
                     .toArray()
                     .first()
                     .toString(),
                 "clientcontroller.destroy");
        QCOMPARE(server
                     .call("POST", path(QStringLiteral("/roles/%1/permissions").arg(leads)),
                           {{"permission_key", "clientcontroller.store"}, {"allowed", true}}, lead.token)
                     .status,
                 403);
        QCOMPARE(server
                     .call("POST", path("/permissions/grant"), {{"permission_key", "clientcontroller.index"}},
                           lead.token)
                     .status,
                 200);
        const auto deleted =
            server.call("DELETE", path(QStringLiteral("/roles/%1").arg(leads)), {}, owner.token);
        QCOMPARE(deleted.status, 200);
        QVERIFY(
            deleted.body.value("message").toString().contains("1 member holds the viewer member role now"));
        // never back to the administrator's baseline: the lowest member role, which reads only
        QVERIFY(!effective(lead.id).contains("portfoliocontroller.update"));
        QVERIFY(!effective(lead.id).contains("clientcontroller.store"));
    }

    void rolesAreEditedDeletedAndNamedOnce() {
        const qint64 id = createRole("Bookkeeper", {"clientcontroller.index"});
        const auto renamed = server.call(
            "PATCH", path(QStringLiteral("/roles/%1").arg(id)),
            {{"name", "Bookkeepers"}, {"description", "Keeps the books"}, {"is_default", true}}, owner.token);
        QCOMPARE(renamed.status, 200);
        QCOMPARE(renamed.body.value("data").toObject().value("role").toObject().value("is_default").toBool(),
                 true);
        QCOMPARE(server
                     .call("PATCH", path(QStringLiteral("/roles/%1").arg(id)), {{"name", "administrator"}},
                           owner.token)
                     .status,
                 422);
        QCOMPARE(server.call("POST", path("/roles"), {{"name", "BOOKKEEPERS"}}, owner.token).status, 422);
        // a new member gets the default role
        const Person newcomer = join("newcomer@karoo.co.za", {});
        QCOMPARE(memberRow(newcomer.id).value("role_id").toInteger(), id);
        QCOMPARE(memberRow(newcomer.id).value("role").toString(), "viewer");
        QVERIFY(effective(newcomer.id).contains("clientcontroller.index"));
        QVERIFY(!effective(newcomer.id).contains("portfoliocontroller.show"));
        QCOMPARE(server.call("DELETE", path(QStringLiteral("/roles/%1").arg(id)), {}, owner.token).status,
                 200);
        QCOMPARE(server.call("DELETE", path(QStringLiteral("/roles/%1").arg(id)), {}, owner.token).status,
                 404);
        QCOMPARE(memberRow(newcomer.id).value("role_id").isNull(), true);
    }

    void parallelRoleCreationMakesOne() {
        const QList<int> statuses =
            parallel("POST", path("/roles"), QList<QJsonObject>(20, QJsonObject{{"name", "Night shift"}}),
                     owner.token);
        QCOMPARE(statuses.count(201), 1);
        QCOMPARE(statuses.count(422), 19);
    }

    void invitationStates() {
        auto call = [&](const char* action, const QString& token, const QString& bearer = {}) {
            return server.call("POST", QStringLiteral("/portfolios/invitations/%1").arg(action),
                               {{"token", token},
                                {"first_name", "Thabo"},
                                {"last_name", "Nkosi"},
                                {"password", "Str0ng!pass"}},
                               bearer);
        };
        QCOMPARE(server
                     .call("POST", path("/invite"), {{"email", "states@karoo.co.za"}, {"role", "viewer"}},
                           owner.token)
                     .status,
                 201);
        const auto second = server.call("POST", path("/invite"),
                                        {{"email", "STATES@karoo.co.za"}, {"role", "editor"}}, owner.token);
        QCOMPARE(second.status, 422); // one open invitation per address
        const QString token = invitationToken("states@karoo.co.za");
        QCOMPARE(call("resend", token, owner.token).status, 200);
        QCOMPARE(call("revoke", token, owner.token).status, 200);
        for (const char* action : {"accept", "resend", "revoke"}) {
            const auto a = call(action, token, QStringLiteral("accept") == action ? QString() : owner.token);
            QCOMPARE(a.status, 422);
            QCOMPARE(a.body.value("message").toString(), "Invitation revoked by admin");
        }
        // a fresh invitation once the old one is revoked; used once
        QCOMPARE(server
                     .call("POST", path("/invite"), {{"email", "states@karoo.co.za"}, {"role", "viewer"}},
                           owner.token)
                     .status,
                 201);
        const QString fresh = invitationToken("states@karoo.co.za");
        QCOMPARE(call("accept", fresh).status, 200);
        for (const char* action : {"accept", "revoke", "resend"}) {
            const auto a = call(action, fresh, QStringLiteral("accept") == action ? QString() : owner.token);
            QCOMPARE(a.status, 422);
            QCOMPARE(a.body.value("message").toString(), "Invitation already accepted");
        }
        QCOMPARE(call("accept", "no-such-token").body.value("message").toString(), "Invitation not found");
        const auto list =
            server.call("GET", path("/invitations"), {}, owner.token).body.value("data").toArray();
        QStringList states;
        for (const QJsonValue& v : list)
            if (v.toObject().value("email").toString() == "states@karoo.co.za")
                states << v.toObject().value("status").toString();
        QCOMPARE(states, (QStringList{"accepted", "revoked"}));
    }

    // An existing account joins only by accepting, signed in as the invited address.
    void existingUsersConsent() {
        const QJsonObject other = server.registerUser("zanele@example.co.za");
        const Person zanele{other.value("user").toObject().value("id").toInteger(), tokenOf(other)};
        const auto added = server.call("POST", path("/users"),
                                       {{"email", "zanele@example.co.za"}, {"role", "editor"}}, owner.token);
        QCOMPARE(added.status, 201);
        QVERIFY(memberRow(zanele.id).isEmpty());
        const QString token = invitationToken("zanele@example.co.za");
        const auto anonymous = server.call("POST", "/portfolios/invitations/accept", {{"token", token}});
        QCOMPARE(anonymous.status, 409);
        QCOMPARE(anonymous.body.value("errors").toObject().value("error_code").toString(),
                 "sign_in_required");
        QCOMPARE(
            server.call("POST", "/portfolios/invitations/accept", {{"token", token}}, stranger.token).status,
            409);
        QVERIFY(memberRow(zanele.id).isEmpty());
        const auto accepted =
            server.call("POST", "/portfolios/invitations/accept", {{"token", token}}, zanele.token);
        QCOMPARE(accepted.status, 200);
        QCOMPARE(accepted.body.value("data").toObject().value("portfolio_id").toInteger(), pid);
        QCOMPARE(memberRow(zanele.id).value("role").toString(), "editor");
        // the invitations and their links stay with administrators
        QCOMPARE(server
                     .call("POST", path("/permissions/user/grant"),
                           {{"user_id", viewer.id}, {"permission_key", "portfoliocontroller.getinvitations"}},
                           owner.token)
                     .status,
                 422);
    }

    void parallelAcceptanceHasOneWinner() {
        QCOMPARE(server
                     .call("POST", path("/invite"), {{"email", "crowd@karoo.co.za"}, {"role", "viewer"}},
                           owner.token)
                     .status,
                 201);
        const QString token = invitationToken("crowd@karoo.co.za");
        const QJsonObject body{
            {"token", token}, {"first_name", "Ayanda"}, {"last_name", "Zulu"}, {"password", "Str0ng!pass"}};
        const QList<int> statuses =
            parallel("POST", "/portfolios/invitations/accept", QList<QJsonObject>(12, body));
        QCOMPARE(statuses.count(200), 1);
        for (int s : statuses)
            QVERIFY2(s == 200 || s == 422, qPrintable(QString::number(s)));
        QVERIFY(!server.log().contains("database is locked"));
    }

    void clientCountIsReal() {
        for (int i = 0; i < 3; ++i)
            QCOMPARE(server
                         .call("POST", path("/clients"),
                               {{"first_name", "Naledi"},
                                {"last_name", "Khumalo"},
                                {"email", QStringLiteral("c%1@k.co.za").arg(i)},
                                {"company", "Karoo Kos"},
                                {"address", "1 Kerk Street"},
                                {"city", "Prince Albert"},
                                {"state", "Western Cape"},
                                {"zip_code", "6930"}},
                               owner.token)
                         .status,
                     201);
        const auto detail = server.call("GET", path(), {}, owner.token)
                                .body.value("data")
                                .toObject()
                                .value("portfolio")
                                .toObject();
        const qint64 count = detail.value("stats").toObject().value("client_count").toInteger();
        QVERIFY(count >= 3);
        qint64 listed = -1;
        for (const QJsonValue& v :
             server.call("GET", "/portfolios", {}, owner.token).body.value("portfolios").toArray())
            if (v.toObject().value("id").toInteger() == pid)
                listed = v.toObject().value("client_count").toInteger();
        QCOMPARE(listed, count);
        const auto other =
            server.call("GET", "/portfolios", {}, stranger.token).body.value("portfolios").toArray();
        QCOMPARE(other.first().toObject().value("client_count").toInteger(), 0);
    }
};

QTEST_GUILESS_MAIN(RolesTest)
#include "test_roles.moc"
