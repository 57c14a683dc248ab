// A portfolio's settings over real HTTP: typed values refused on saving and on import with nothing
// applied, settings kept by other modules read and written where they live, the export imported
// back exactly, and a reset of one category.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

class SettingsServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token, otherToken;
    qint64 pid = 0, ownerId = 0, otherUserId = 0;

    QString path(const QString& tail) const {
        return QStringLiteral("/portfolios/%1/settings%2").arg(pid).arg(tail);
    }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    QJsonObject values(const QString& category) {
        return data(server.call("GET", path("/" + category), {}, token)).value("settings").toObject();
    }
    QJsonObject exported() {
        const auto a = server.call("GET", path("/export?format=json"), {}, token);
        return data(a);
    }
    // A form with one file, as the program sends it.
    ServerFixture::Answer sendFile(const QString& to, const QByteArray& field, const QByteArray& fileName,
                                   const QByteArray& content) {
        const QByteArray boundary = "settings-boundary";
        const QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field +
                                "\"; filename=\"" + fileName +
                                "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" +
                                boundary + "--\r\n";
        return server.callRaw("POST", to, body, "multipart/form-data; boundary=" + boundary, token);
    }
    ServerFixture::Answer importFile(const QJsonObject& document) {
        return sendFile(path("/import"), "file", "settings.json", QJsonDocument(document).toJson());
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner =
            server.registerUser("owner@mthembu.co.za", "Str0ng!pass", "Sizwe", "Mthembu");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        ownerId = owner.value("user").toObject().value("id").toInteger();
        const QJsonObject other = server.registerUser("owner@elsewhere.co.za");
        otherToken = other.value("tokens").toObject().value("access_token").toString();
        otherUserId = other.value("user").toObject().value("id").toInteger();
        QVERIFY(ownerId > 0 && otherUserId > 0);
    }

    void everyCategoryHasItsDefaultsAndLabels() {
        const QJsonObject invoice = data(server.call("GET", path("/invoice"), {}, token));
        QCOMPARE(invoice.value("category").toObject().value("title").toString(), "Invoice");
        QCOMPARE(invoice.value("settings").toObject().value("payment_terms_days").toInteger(), 30);
        QCOMPARE(invoice.value("settings").toObject().value("invoice_prefix").toString(), "INV");
        bool labelled = false;
        for (const QJsonValue& d : invoice.value("definitions").toArray())
            if (d.toObject().value("key") == "payment_terms_days") {
                labelled = d.toObject().value("label") == "Payment terms (days)";
                QCOMPARE(d.toObject().value("maximum").toInteger(), 365);
            }
        QVERIFY(labelled);
        for (const QString c : {"company", "tax", "notifications", "payroll", "security", "integration"})
            QVERIFY2(!values(c).isEmpty(), qPrintable(c));
        QCOMPARE(server.call("GET", path("/no_such_setting"), {}, token).body.value("message").toString(),
                 "Setting not found");
        QCOMPARE(data(server.call("GET", path("/vat_period"), {}, token)).value("value").toString(),
                 "two_monthly");
    }

    void aRefusedValueSavesNothing_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("below the range") << "invoice"
                                         << "PUT"
                                         << "payment_terms_days" << QJsonValue(-1);
        QTest::newRow("above the range") << "invoice"
                                         << "PUT"
                                         << "number_padding" << QJsonValue(11);
        QTest::newRow("a fraction") << "invoice"
                                    << "PUT"
                                    << "number_padding" << QJsonValue(4.5);
        QTest::newRow("a number as text") << "invoice"
                                          << "PUT"
                                          << "number_padding" << QJsonValue("4");
        QTest::newRow("not a boolean") << "invoice"
                                       << "PUT"
                                       << "reminders_enabled" << QJsonValue("yes");
        QTest::newRow("not a choice") << "company"
                                      << "PUT"
                                      << "bank_account_type" << QJsonValue("gold");
        QTest::newRow("a VAT number of 9 digits") << "tax"
                                                  << "PUT"
                                                  << "vat_number" << QJsonValue("412345678");
        QTest::newRow("a PAYE number not starting with 7")
            << ""
            << "PUT"
            << "paye_reference_number" << QJsonValue("1234567890");
        QTest::newRow("a key of another category") << "invoice"
                                                   << "PUT"
                                                   << "vat_period" << QJsonValue("monthly");
        QTest::newRow("an unknown key") << "security"
                                        << "PUT"
                                        << "root_password" << QJsonValue("x");
        QTest::newRow("automatic runs acting for another portfolio's owner")
            << "payroll"
            << "PATCH"
            << "payroll_auto_run_user_id" << QJsonValue(otherUserId);
        QTest::newRow("automatic runs acting for no user")
            << "payroll"
            << "PATCH"
            << "payroll_auto_run_user_id" << QJsonValue(424242);
        QTest::newRow("text too long") << "company"
                                       << "PUT"
                                       << "document_footer" << QJsonValue(QString(501, 'a'));
    }
    void aRefusedValueSavesNothing() {
        QFETCH(QString, category);
        QFETCH(QString, method);
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        const QString path = category == "notification" ? "notifications" : category;
        const QJsonObject before = values(category);
        // A good value beside the refused one is not saved either.
        const QString good = category == "invoice" ? "quote_valid_days" : QString();
        QJsonObject body{{key, value}};
        if (!good.isEmpty()) body.insert(good, 14);
        const auto a = server.call(method, this->path("/" + path), body, token);
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body.value("errors").toObject().contains(key), a.raw.constData());
        QCOMPARE(values(category), before);
    }

    void goodValuesAreSavedTyped() {
        const auto a = server.call(
            "PUT", path("/invoice"),
            {{"reminders_enabled", "false"}, {"payment_terms_days", 14}, {"invoice_prefix", "MP"}}, token);
        QCOMPARE(a.status, 200);
        const QJsonObject v = values("invoice");
        QCOMPARE(v.value("reminders_enabled"), QJsonValue(false)); // "false" as text is kept as a boolean
        // Automatic runs may act for the portfolio's owner by name.
        QCOMPARE(
            server.call("PATCH", path("/payroll"), {{"payroll_auto_run_user_id", ownerId}}, token).status,
            200);
        QCOMPARE(values("payroll").value("payroll_auto_run_actor")["full_name"].toString(), "Sizwe Mthembu");
        QCOMPARE(v.value("payment_terms_days").toInteger(), 14);
        QCOMPARE(v.value("invoice_prefix").toString(), "MP");
    }

    // The SDL liability is payroll's and the VAT number the portfolio's: one value, two doors.
    void settingsKeptByTheirModules() {
        QCOMPARE(server.call("PUT", path(""), {{"sdl_liable", true}, {"payroll_pay_day", 20}}, token).status,
                 200);
        // Payroll's own settings route shows what the registry wrote: one store.
        QCOMPARE(values("payroll").value("payroll_pay_day").toInteger(), 20);
        const auto statutory = server.call(
            "GET", QStringLiteral("/portfolios/%1/payroll/statutory-settings").arg(pid), {}, token);
        QVERIFY2(statutory.raw.contains("\"sdl_registered\":true"), statutory.raw.constData());
        QCOMPARE(server.call("PUT", path("/tax"), {{"vat_number", "4123456789"}}, token).status, 200);
        const auto portfolio = server.call("GET", QStringLiteral("/portfolios/%1").arg(pid), {}, token);
        QVERIFY2(portfolio.raw.contains("4123456789"), portfolio.raw.constData());
        // The computed payroll values come back but cannot be written.
        QCOMPARE(server
                     .call("PATCH", path("/payroll"),
                           {{"payroll_auto_run_enabled", true},
                            {"payroll_auto_run_day_of_month", 25},
                            {"payroll_auto_run_next_run_date", "1999-01-01"}},
                           token)
                     .status,
                 200);
        QVERIFY(values("payroll").value("payroll_auto_run_next_run_date").toString().endsWith("-25"));
    }

    // Every default passes its own check: a fresh portfolio's export imports back.
    void theDefaultsImportBack() {
        QCOMPARE(server.call("POST", path("/reset"), {}, token).status, 200);
        const QJsonObject defaults = exported();
        const auto a = importFile(defaults);
        QVERIFY2(a.status == 200, a.raw.constData());
        QCOMPARE(exported(), defaults);
    }

    void exportedSettingsImportBackExactly() {
        QCOMPARE(server
                     .call("PUT", path("/company"),
                           {{"bank_name", "First National Bank"},
                            {"bank_account_number", "62812345678"},
                            {"bank_branch_code", "250655"}},
                           token)
                     .status,
                 200);
        const QJsonObject first = exported();
        QCOMPARE(first.value("settings").toObject().value("company").toObject().value("bank_name").toString(),
                 "First National Bank");
        QCOMPARE(server.call("POST", path("/reset"), {}, token).status, 200);
        QCOMPARE(values("company").value("bank_name").toString(), "");
        QCOMPARE(exported().value("settings")["payroll"]["sdl_liable"], QJsonValue(false));
        const auto imported = importFile(first);
        QCOMPARE(imported.status, 200);
        QCOMPARE(exported(), first);
    }

    void anImportWithARefusedValueAppliesNothing() {
        const QJsonObject before = exported();
        QJsonObject document = before;
        QJsonObject groups = document.value("settings").toObject();
        QJsonObject invoice = groups.value("invoice").toObject();
        invoice.insert("payment_terms_days", 7); // good
        invoice.insert("number_padding", 0);     // refused
        groups.insert("invoice", invoice);
        QJsonObject tax = groups.value("tax").toObject();
        tax.insert("vat_period", "weekly"); // refused
        groups.insert("tax", tax);
        groups.insert("gossip", QJsonObject{{"x", 1}}); // no such category
        document.insert("settings", groups);
        const auto a = importFile(document);
        QCOMPARE(a.status, 422);
        const QJsonObject errors = a.body.value("errors").toObject();
        QCOMPARE(errors.keys(), (QStringList{"gossip", "invoice.number_padding", "tax.vat_period"}));
        QCOMPARE(exported(), before);
        QCOMPARE(server.callRaw("POST", path("/import"), "not json", "application/json", token).status, 400);
        // A file that is JSON but no object is told apart from one that is not JSON.
        const auto list = sendFile(path("/import"), "file", "settings.json", "[1]");
        QCOMPARE(list.status, 422);
        QCOMPARE(list.body.value("errors").toObject().value("file").toArray().first().toString(),
                 "Not a settings file: it has no settings.");
    }

    void aResetOfOneCategoryLeavesTheOthers() {
        QCOMPARE(server.call("PUT", path("/security"), {{"session_timeout_minutes", 30}}, token).status, 200);
        QCOMPARE(server.call("PUT", path("/integration"), {{"assistant_enabled", false}}, token).status, 200);
        QCOMPARE(server.call("POST", path("/reset"), {{"category", "security"}}, token).status, 200);
        QCOMPARE(values("security").value("session_timeout_minutes").toInteger(), 60);
        QCOMPARE(values("integration").value("assistant_enabled"), QJsonValue(false));
        QCOMPARE(server.call("POST", path("/reset"), {{"category", "everything"}}, token).status, 422);
    }

    void theMembersOwnProfile() {
        const auto saved = server.call(
            "PUT", "/auth/profile",
            {{"first_name", "Sizwe"}, {"last_name", "Mthembu-Dube"}, {"phone", "+27 82 555 0101"}}, token);
        QCOMPARE(saved.status, 200);
        QCOMPARE(saved.record("user").value("name").toString(), "Sizwe Mthembu-Dube");
        const auto refused =
            server.call("PUT", "/auth/profile", {{"first_name", " "}, {"phone", "call me"}}, token);
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.body.value("errors").toObject().keys(), (QStringList{"first_name", "phone"}));

        const auto upload = [&](const QByteArray& bytes, const QByteArray& name) {
            return sendFile("/auth/profile/avatar", "avatar", name, bytes);
        };
        const auto pdf = upload("%PDF-1.4 not a picture", "me.png");
        QVERIFY2(pdf.status == 422, pdf.raw.constData());
        const QByteArray png = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQV"
                                                      "R42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
        const auto a = upload(png, "me.png");
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.value("data").toObject().value("avatar_url").toString().startsWith("/avatars/"));
        QCOMPARE(upload(png + QByteArray(1024 * 1024, 'x'), "big.png").status, 422);
        const auto removed = server.call("DELETE", "/auth/profile/avatar", {}, token);
        QCOMPARE(removed.status, 200);
        QVERIFY(removed.record("user").value("avatar_url").isNull());
    }

    void anotherPortfolioSeesNothing() {
        QCOMPARE(server.call("GET", path("/company"), {}, otherToken).status, 404);
        QCOMPARE(server.call("GET", path("/export"), {}, otherToken).status, 404);
        QCOMPARE(server.call("PUT", path("/company"), {{"bank_name", "x"}}, otherToken).status, 404);
    }
};

QTEST_GUILESS_MAIN(SettingsServiceTest)
#include "test_settings_service.moc"
