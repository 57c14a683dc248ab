// Employees and the payroll structure over real HTTP: the identity-number, tax-reference and
// code rules as tables, the employee key in every path, documents and photos checked by their
// bytes, what each member role may do, isolation between portfolios, and who may be deleted.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

namespace {
// A signed-in account. The id stays 0 where no check needs it, as for the stranger; what counts in
// the calls is the token.
struct Person {
    qint64 id = 0;
    QString token;
};
// Registering and signing in answer with the same tokens object, so one helper serves both. A
// reply without it gives an empty text, which initTestCase looks for in the invited members.
QString tokenOf(const QJsonObject& signedIn) {
    return signedIn.value("tokens").toObject().value("access_token").toString();
}
// Tiny, but it opens with the %PDF mark, since uploads are judged by their bytes. The download is
// compared with it byte for byte.
const QByteArray kPdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";
// Kept as base64 because the bytes cannot be typed as text. It serves as the photo that must be
// accepted, and the download has to give back the same bytes.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
} // namespace

// Sends real requests to a service started once and checks the status and the JSON or bytes that
// come back. One portfolio is shared by an owner, an invited editor and an invited viewer; the
// stranger has a portfolio of their own and plays the outsider. call() and upload() add the
// portfolio path and fall back to the owner's token, and employees are built from basics() with a
// few fields changed. Records pile up from slot to slot, so a check that counts rows needs a
// filter no earlier employee matches.
class EmployeeServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    Person owner, editor, viewer, stranger;
    qint64 pid = 0;
    // Rises with each body basics() makes, so last names and e-mail addresses differ and a search
    // by last name can find one employee.
    int serial = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    // Unwraps the data object of an answer. An answer without one gives an empty object, so
    // reading on yields blanks and not a crash.
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    // An empty token means the owner, not an anonymous caller. To ask without signing in, use
    // server.call directly, as the document slot does for its 401.
    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {},
                               const QString& token = {}) {
        return server.call(method, path(tail), body, token.isEmpty() ? owner.token : token);
    }
    // Holds the eight fields the service insists on and nothing more, so a slot can take one away
    // or add one and know what caused the answer. The first body is Nkosi 1, the next Nkosi 2; the
    // number goes up even when the request is then refused.
    QJsonObject basics() {
        ++serial;
        return {{"first_name", "Thandi"},
                {"last_name", QStringLiteral("Nkosi %1").arg(serial)},
                {"email", QStringLiteral("thandi%1@karoo.co.za").arg(serial)},
                {"phone", "+27821234567"},
                {"position", "Bookkeeper"},
                {"department", "Finance"},
                {"hire_date", "2026-03-01"},
                {"salary", 18500.5}};
    }
    // Fields in more win over those in body, as insert() replaces the value of a key already
    // there. body is a copy, so the caller's object stays as it was.
    QJsonObject with(QJsonObject body, const QJsonObject& more) {
        for (auto it = more.begin(); it != more.end(); ++it)
            body.insert(it.key(), it.value());
        return body;
    }
    // A refusal does not fail the slot here: the raw answer is logged and the object comes back
    // without its fields, so the next comparison on it fails with the reason already in the
    // output.
    QJsonObject create(const QJsonObject& more = {}) {
        const auto a = call("POST", "/employees", with(basics(), more));
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("employee").toObject();
    }
    // Builds the multipart/form-data body by hand, so a slot can send a name that does not fit the
    // bytes, or one with path parts in it. Text fields come first and the file last. Names and
    // values go in unescaped, so they must hold no quotes or line breaks of their own.
    ServerFixture::Answer upload(const QString& tail, const QString& field, const QString& name,
                                 const QByteArray& bytes,
                                 const QList<std::pair<QString, QString>>& fields = {},
                                 const QString& token = {}) {
        // Must not occur inside the bytes sent, or the service would see the part end there.
        const QByteArray boundary = "norvyBoundary7MA4YWxk";
        QByteArray body;
        for (const auto& [k, v] : fields)
            body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + k.toUtf8() +
                    "\"\r\n\r\n" + v.toUtf8() + "\r\n";
        // A part opens with two dashes and the boundary, a blank line ends its headers, and two
        // more dashes after the last boundary close the body. The file is declared as octet-stream
        // whatever it holds, so the declared type says nothing about the content.
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field.toUtf8() +
                "\"; filename=\"" + name.toUtf8() + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                bytes + "\r\n--" + boundary + "--\r\n";
        return server.callRaw("POST", path(tail), body, "multipart/form-data; boundary=" + boundary,
                              token.isEmpty() ? owner.token : token);
    }
    // Reads the token from the owner's list of invitations, so no mail is needed. Those already
    // accepted are passed over. isNull() is true for a JSON null but not for a missing key, so the
    // list must carry accepted_at even before there is a date in it.
    QString invitationToken(const QString& email) {
        for (const QJsonValue& v : call("GET", "/invitations").body.value("data").toArray())
            if (v.toObject().value("email").toString() == email && v.toObject().value("accepted_at").isNull())
                return v.toObject().value("token").toString();
        return {};
    }
    // Goes the way a new member does: the owner invites, the invitation is accepted without
    // signing in, then the member signs in with the password just set. No status is checked on the
    // way; a sign-in that fails leaves an empty token, which initTestCase catches.
    Person join(const QString& email, const QString& role) {
        call("POST", "/invite", {{"email", email}, {"role", role}});
        server.call("POST", "/portfolios/invitations/accept",
                    {{"token", invitationToken(email)},
                     {"first_name", "Sipho"},
                     {"last_name", "Dlamini"},
                     {"password", "Str0ng!pass"}});
        const QJsonObject in =
            server.call("POST", "/auth/login", {{"email", email}, {"password", "Str0ng!pass"}})
                .body.value("data")
                .toObject();
        return Person{in.value("user").toObject().value("id").toInteger(), tokenOf(in)};
    }

private slots:
    void initTestCase() {
        // A skip in initTestCase skips the whole class, so a machine without the database reports
        // a reason and not a row of failures.
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject o = server.registerUser("payroll@karoo.co.za");
        owner = Person{o.value("user").toObject().value("id").toInteger(), tokenOf(o)};
        pid = o.value("portfolio").toObject().value("id").toInteger();
        // Registering makes a portfolio as well, so the stranger is a valid user with a place
        // elsewhere. The 404s they get below therefore come from asking about someone else's
        // portfolio, not from a bad token.
        stranger = Person{0, tokenOf(server.registerUser("stranger@example.co.za"))};
        editor = join("editor@karoo.co.za", "editor");
        viewer = join("viewer@karoo.co.za", "viewer");
        QVERIFY(!editor.token.isEmpty() && !viewer.token.isEmpty());
    }

    void references_data() {
        // A row is a field, a value and whether it is taken; references() posts it as part of a
        // new employee. Several refused numbers are wrong in one respect alone, so that the row
        // shows which rule refused them. Keep the check digit right when adding such a row.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        // ID numbers: YYMMDD, four digits, citizenship 0/1/2, a digit, the Luhn check digit.
        QTest::newRow("id valid") << "id_number"
                                  << "8001015009087" << true;
        // Blanks are dropped before the rules run, so this is the number of the row above. It is
        // accepted a second time: an ID number need not be unique in a portfolio.
        QTest::newRow("id typed with blanks") << "id_number"
                                              << "800101 5009 087" << true;
        // Under the Luhn rule 8001015009087 sums to 40. A last digit of 8 makes it 41, which is no
        // multiple of ten.
        QTest::newRow("id check digit wrong") << "id_number"
                                              << "8001015009088" << false;
        // The check digit is right (the sum is 30), so the date alone refuses it: neither 1905 nor
        // 2005 had a 29 February.
        QTest::newRow("id 29 Feb of a common year") << "id_number"
                                                    << "0502290000087" << false;
        // This one sums to 40 as well, so the 3 in the eleventh place is the sole reason.
        QTest::newRow("id citizenship digit 3") << "id_number"
                                                << "8001015009384" << false;
        // Twelve digits are not let through as a passport number, although the passport row below
        // shows that letters and digits of another length are accepted.
        QTest::newRow("id twelve digits") << "id_number"
                                          << "800101500908" << false;
        QTest::newRow("passport as it is") << "id_number"
                                           << "A12345678" << true;
        QTest::newRow("passport with signs") << "id_number"
                                             << "A1234-5678!" << false;
        // Income tax: 10 digits, first 0, 1, 2, 3 or 9, modulus-10 check digit.
        QTest::newRow("tax valid") << "tax_number"
                                   << "0123456782" << true;
        // The first digit is one of those doubled: 9 gives 18, counted as 1 + 8 = 9, and the whole
        // comes to 50.
        QTest::newRow("tax starting 9") << "tax_number"
                                        << "9123456783" << true;
        // The check digit fits (the sum is 50), which leaves the first digit as the reason.
        QTest::newRow("tax starting 4") << "tax_number"
                                        << "4123456784" << false;
        // One more than the valid number two rows up, so the sum is 41 and not 40.
        QTest::newRow("tax check digit wrong") << "tax_number"
                                               << "0123456783" << false;
        QTest::newRow("tax nine digits") << "tax_number"
                                         << "012345678" << false;
        // PAYE: 10 digits starting 7; UIF: U and the PAYE reference's nine digits, or 1234567/8.
        QTest::newRow("paye valid") << "paye_number"
                                    << "7123456787" << true;
        // The same number passes above as a tax number; as a PAYE number it fails on its first
        // digit.
        QTest::newRow("paye not starting 7") << "paye_number"
                                             << "0123456782" << false;
        QTest::newRow("paye check digit wrong") << "paye_number"
                                                << "7123456788" << false;
        // The nine digits after the U are those of 7123456787 without the leading 7. The check
        // digit holds once the 7 is put back in front: the sum is then 50, while the nine digits
        // alone give 45.
        QTest::newRow("uif from paye") << "uif_number"
                                       << "U123456787" << true;
        QTest::newRow("uif lower case u") << "uif_number"
                                          << "u123456787" << true;
        QTest::newRow("uif labour form") << "uif_number"
                                         << "1234567/8" << true;
        // With the 7 back in front the sum is 51, so the last digit is what refuses it.
        QTest::newRow("uif check digit wrong") << "uif_number"
                                               << "U123456788" << false;
        QTest::newRow("bank account") << "bank_account_number"
                                      << "62 1234 5678" << true;
        QTest::newRow("bank account with letters") << "bank_account_number"
                                                   << "62A1234" << false;
        QTest::newRow("branch code") << "bank_branch_code"
                                     << "250655" << true;
        QTest::newRow("branch code short") << "bank_branch_code"
                                           << "2506" << false;
    }
    void references() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        // Each row gets a fresh body that is valid without the value under test, so a refusal can
        // be put down to that value.
        const auto a = call("POST", "/employees", with(basics(), {{field, value}}));
        QVERIFY2(a.status == (accepted ? 201 : 422), a.raw.constData());
        if (!accepted) {
            // The error has to be filed under the field's own name, or a form could not show it
            // beside that field.
            QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw.constData());
            return;
        }
        // A change with the same value is accepted too, and a wrong one refused beside its field.
        const QString key = data(a).value("employee").toObject().value("employee_key").toString();
        // The value is sent again just as typed, blanks included, so the change path must clean it
        // the way the create path does.
        QCOMPARE(call("PATCH", "/employees/" + key, {{field, value}}).status, 200);
    }

    void identity_number_gives_date_of_birth() {
        // Nothing but the number is added; its first six digits, 800101, become 1980-01-01.
        QJsonObject e = create({{"id_number", "8001015009087"}});
        QCOMPARE(e.value("date_of_birth").toString(), "1980-01-01");
        QCOMPARE(e.value("id_number").toString(), "8001015009087");
        // A date of birth given stands.
        e = create({{"id_number", "8001015009087"}, {"date_of_birth", "1980-01-02"}});
        QCOMPARE(e.value("date_of_birth").toString(), "1980-01-02");
        // The sealed numbers are not in the database in clear.
        create({{"bank_account_number", "4098765432"}});
        // Searching a dump of the database finds the digits in whatever table they ended up, and
        // not just in the employee's own column. The account number above is used in no other
        // slot, so a hit could come from that employee alone.
        const QByteArray dump = server.databaseDump();
        QVERIFY(!dump.contains("8001015009087"));
        QVERIFY(!dump.contains("4098765432"));
    }

    void required_fields_and_salary() {
        // Takes away one field at a time. The answer must name that very field, so a general
        // refusal is not enough to pass.
        for (const char* f :
             {"first_name", "last_name", "email", "phone", "position", "department", "hire_date", "salary"}) {
            QJsonObject body = basics();
            body.remove(f);
            const auto a = call("POST", "/employees", body);
            QVERIFY2(a.status == 422 && a.body.value("errors").toObject().contains(f), a.raw.constData());
        }
        QCOMPARE(call("POST", "/employees", with(basics(), {{"salary", -1}})).status, 422);
        // Three decimals are refused and not rounded to cents.
        QCOMPARE(call("POST", "/employees", with(basics(), {{"salary", "18 500,555"}})).status, 422);
        // start_date stands in for hire_date; a blank optional number is stored as nothing.
        QJsonObject body = basics();
        body.remove("hire_date");
        body.insert("start_date", "2026-04-01");
        body.insert("probation_period_months", "");
        // The currency sign, the blank and the comma are accepted as someone would type them; the
        // stored salary is 18500.5.
        body.insert("salary", "R 18 500,50");
        const auto a = call("POST", "/employees", body);
        QCOMPARE(a.status, 201);
        const QJsonObject e = data(a).value("employee").toObject();
        QCOMPARE(e.value("hire_date").toString(), "2026-04-01");
        // start_date alone was sent; it fills hire_date and the start of the contract as well.
        QCOMPARE(e.value("contract_start_date").toString(), "2026-04-01");
        QVERIFY(e.value("probation_period_months").isNull());
        QCOMPARE(e.value("salary").toDouble(), 18500.5);
        // Neither status nor sdl_applicable was sent, so these two checks are on the defaults.
        QCOMPARE(e.value("status").toString(), "active");
        QCOMPARE(e.value("sdl_applicable").toBool(), true);
    }

    // Codes and numeric ids share one set of keys in the paths, so the steps below guard against
    // two employees answering to the same key. Their order matters: EMP-001 is taken, given up,
    // refused to someone else and then taken back.
    void codes_and_keys() {
        const QJsonObject a = create({{"employee_id", "EMP-001"}});
        QCOMPARE(a.value("employee_key").toString(), "EMP-001");
        // Unique per portfolio, whatever the case.
        auto r = call("POST", "/employees", with(basics(), {{"employee_id", "emp-001"}}));
        // 409 says that the code is held by someone, where the 422s further down are for codes
        // that may not be used at all.
        QCOMPARE(r.status, 409);
        QVERIFY(r.body.value("errors").toObject().contains("employee_id"));
        // The code addresses the employee in every path, in any case; the number does not then.
        QCOMPARE(call("GET", "/employees/EMP-001").status, 200);
        QCOMPARE(data(call("GET", "/employees/emp-001")).value("employee").toObject().value("id"),
                 a.value("id"));
        // Changing the code frees nothing: the old code is never handed out again.
        QCOMPARE(call("PATCH", "/employees/EMP-001", {{"employee_id", "EMP-002"}}).status, 200);
        // The old code stops working in paths as soon as it is changed, though it stays reserved.
        QCOMPARE(call("GET", "/employees/EMP-001").status, 404);
        QCOMPARE(call("POST", "/employees", with(basics(), {{"employee_id", "EMP-001"}})).status, 409);
        // ... except to the employee that held it.
        QCOMPARE(call("PATCH", "/employees/EMP-002", {{"employee_id", "emp-001"}}).status, 200);
        // Without a code the numeric id is the key.
        const QJsonObject b = create();
        const QString id = QString::number(b.value("id").toInteger());
        QCOMPARE(b.value("employee_key").toString(), id);
        QCOMPARE(call("GET", "/employees/" + id).status, 200);
        // A numeric code may not take another employee's number.
        r = call("POST", "/employees", with(basics(), {{"employee_id", id}}));
        QCOMPARE(r.status, 422);
        QCOMPARE(call("POST", "/employees", with(basics(), {{"employee_id", "bad code!"}})).status, 422);
        // A numeric code ahead of the ids: the employee that would get that number gets another,
        // so each key still opens its own person.
        const QString ahead = QString::number(b.value("id").toInteger() + 2);
        // With ids handed out in turn, if b has 10 the code is 12. c takes 11, and d would come
        // next with 12, which by now is c's key; d has to get a different number.
        const QJsonObject c = create({{"employee_id", ahead}});
        const QJsonObject d = create();
        QVERIFY(d.value("id").toInteger() != ahead.toLongLong());
        // Compares ids, since a 200 alone would not show whose record came back.
        for (const QJsonObject& e : {c, d})
            QCOMPARE(data(call("GET", "/employees/" + e.value("employee_key").toString()))
                         .value("employee")
                         .toObject()
                         .value("id"),
                     e.value("id"));
    }

    void documents_and_photo() {
        // The code is chosen here so that the paths can be written out; the returned object is not
        // read again.
        const QJsonObject e = create({{"employee_id", "DOC-7"}});
        const QString base = "/employees/DOC-7";
        // Checked by the bytes, not the name.
        auto r = upload(base + "/documents", "file", "contract.pdf", "just some text");
        QCOMPARE(r.status, 422);
        r = upload(base + "/documents", "file", "contract.pdf", QByteArray(5 * 1024 * 1024 + 1, '%'));
        QCOMPARE(r.status, 422);
        // The name sent climbs two directories, and just its last part, contract.pdf, may be kept.
        // No document_type is sent, so supporting_document is the default.
        r = upload(
            base + "/documents", "file", "../../contract.pdf", kPdf,
            {{"title", "Signed employment contract"}, {"issue_date", "2026-03-01"}, {"notes", "Original"}});
        QVERIFY2(r.status == 201, r.raw.constData());
        const QJsonObject doc = data(r).value("document").toObject();
        QCOMPARE(doc.value("file_name").toString(), "contract.pdf");
        QCOMPARE(doc.value("document_type").toString(), "supporting_document");
        QCOMPARE(call("GET", base + "/documents")
                     .body.value("data")
                     .toObject()
                     .value("documents")
                     .toArray()
                     .size(),
                 1);
        // The file comes back whole, to members only.
        const QString file = doc.value("file_url").toString();
        // The link is a service path inside this portfolio and this employee, so it is fetched
        // with server.call as it stands, without adding path() again.
        QVERIFY(file.startsWith(path(base)));
        auto got = server.call("GET", file, {}, viewer.token);
        QCOMPARE(got.status, 200);
        QCOMPARE(got.raw, kPdf);
        // A signed-in outsider gets 404, as if there were no such file, while a call with no token
        // at all gets 401.
        QCOMPARE(server.call("GET", file, {}, stranger.token).status, 404);
        QCOMPARE(server.call("GET", file).status, 401);

        // The photo: a picture only.
        QCOMPARE(upload(base + "/profile-image", "profile_image", "me.jpg", kPdf).status, 422);
        // The answer is 200 and not the 201 of a document: the photo is set on the employee and
        // not filed as a record of its own.
        r = upload(base + "/profile-image", "profile_image", "me.png", kPng);
        QVERIFY2(r.status == 200, r.raw.constData());
        const QString photo = data(r).value("profile_image_url").toString();
        QVERIFY(photo.startsWith(path(base + "/profile-image")));
        QCOMPARE(server.call("GET", photo, {}, viewer.token).raw, kPng);
        QCOMPARE(server.call("GET", photo, {}, stranger.token).status, 404);
        QCOMPARE(call("DELETE", base + "/profile-image").status, 200);
        // Both ways of seeing the photo are checked: the link is gone from the employee, and the
        // path that served it gives 404.
        QVERIFY(data(call("GET", base)).value("employee").toObject().value("profile_image_url").isNull());
        QCOMPARE(call("GET", base + "/profile-image").status, 404);

        // An employee with filed documents is ended, never deleted.
        r = call("DELETE", base);
        // The refusal must tell the user what to do instead, so its wording is checked along with
        // the status.
        QCOMPARE(r.status, 422);
        QVERIFY(r.body.value("message").toString().contains("end the employment"));
        // No end_date is sent; setting the status to terminated fills it in.
        r = call("PATCH", base, {{"status", "terminated"}, {"end_reason", "Resigned"}});
        QCOMPARE(data(r).value("employee").toObject().value("status").toString(), "terminated");
        QVERIFY(!data(r).value("employee").toObject().value("end_date").toString().isEmpty());
        // With the document gone nothing holds the employee back, and the DELETE refused above now
        // succeeds. Terminating alone is not shown to be enough.
        QCOMPARE(call("DELETE", base + "/documents/" + QString::number(doc.value("id").toInteger())).status,
                 200);
        QCOMPARE(call("DELETE", base).status, 200);
        QCOMPARE(call("GET", base).status, 404);
        Q_UNUSED(e);
    }

    void list_masks_what_it_need_not_show() {
        // No earlier slot leaves an employee on leave, so the filter below returns this row alone.
        // Adding one in a slot above would break the count of 1.
        const QJsonObject e = create({{"bank_account_number", "62 0012 3456"},
                                      {"id_number", "8001015009087"},
                                      {"status", "on_leave"}});
        const auto a = call("GET", "/employees?status=on_leave");
        QCOMPARE(a.status, 200);
        const QJsonArray rows = data(a).value("employees").toArray();
        QCOMPARE(rows.size(), 1);
        // Dots and the last four digits, even though the owner is asking: in the list the numbers
        // are masked for the role that may see them in full on the single record.
        QCOMPARE(rows.first().toObject().value("bank_account_number").toString(), QString("•••• 3456"));
        // The ID number starts with 8001, so finding those digits would mean that its front part
        // was left in clear.
        QVERIFY(!rows.first().toObject().value("id_number").toString().contains("8001"));
        // The single record gives the whole number, without the blanks typed when it was created.
        QCOMPARE(data(call("GET", "/employees/" + e.value("employee_key").toString()))
                     .value("employee")
                     .toObject()
                     .value("bank_account_number")
                     .toString(),
                 "6200123456");
        // An unknown status is an error; an empty list would look like a valid answer.
        QCOMPARE(call("GET", "/employees?status=gone").status, 422);
        const QString last = e.value("last_name").toString();
        // The name holds a blank, so it is encoded for the query, and upper case shows that case
        // is ignored. This employee has the highest number so far, so no other name can contain
        // it: Nkosi 41 would also match a later Nkosi 410, but nothing earlier.
        QCOMPARE(data(call("GET", "/employees?search=" + QUrl::toPercentEncoding(last.toUpper())))
                     .value("employees")
                     .toArray()
                     .size(),
                 1);
        // %25 decodes to a lone percent sign. Taken as an SQL wildcard it would match everyone; it
        // has to be looked for as plain text, which no employee here holds.
        QCOMPARE(data(call("GET", "/employees?search=%25")).value("employees").toArray().size(), 0);
    }

    void full_numbers_need_their_own_key() {
        const QJsonObject e =
            create({{"bank_account_number", "62 0012 3456"}, {"id_number", "8001015009087"}});
        const QString one = "/employees/" + e.value("employee_key").toString();
        // Viewer and editor open the same record, and the viewer gets masked numbers. Reading an
        // employee and reading the full numbers are separate rights.
        const QJsonObject seen = data(call("GET", one, {}, viewer.token)).value("employee").toObject();
        QCOMPARE(seen.value("bank_account_number").toString(), QString("•••• 3456"));
        QVERIFY(!seen.value("id_number").toString().contains("8001"));
        const QJsonObject opened = data(call("GET", one, {}, editor.token)).value("employee").toObject();
        QCOMPARE(opened.value("bank_account_number").toString(), "6200123456");
        QCOMPARE(opened.value("id_number").toString(), "8001015009087");
        // A form sent back with the masked numbers it was shown keeps the stored ones.
        const auto saved = call("PUT", one,
                                {{"bank_account_number", seen.value("bank_account_number")},
                                 {"id_number", seen.value("id_number")},
                                 {"notes", "Moved to the Durban office"}},
                                editor.token);
        // The editor has sent back the numbers as the viewer saw them. A mask is neither refused
        // as a badly formed number nor stored, and the changed notes in the same request are still
        // saved.
        QCOMPARE(saved.status, 200);
        const QJsonObject after = data(saved).value("employee").toObject();
        QCOMPARE(after.value("bank_account_number").toString(), "6200123456");
        QCOMPARE(after.value("id_number").toString(), "8001015009087");
        QCOMPARE(after.value("notes").toString(), "Moved to the Durban office");
    }

    void roles_and_portfolios_data() {
        // DOC, DEP and TITLE in a path are markers that the slot swaps for real ids. The last
        // column says what the viewer must get: 200 for reading, 403 for a change.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<bool>("writes");
        QTest::newRow("list") << "GET"
                              << "/employees" << false;
        QTest::newRow("show") << "GET"
                              << "/employees/R-1" << false;
        QTest::newRow("documents") << "GET"
                                   << "/employees/R-1/documents" << false;
        QTest::newRow("document file") << "GET"
                                       << "/employees/R-1/documents/DOC/file" << false;
        QTest::newRow("photo") << "GET"
                               << "/employees/R-1/profile-image" << false;
        QTest::newRow("departments") << "GET"
                                     << "/payroll/config/departments" << false;
        QTest::newRow("job titles") << "GET"
                                    << "/payroll/config/job-titles" << false;
        QTest::newRow("create") << "POST"
                                << "/employees" << true;
        QTest::newRow("update") << "PATCH"
                                << "/employees/R-1" << true;
        // Must stay above the row that deletes the document. While R-1 has a filed document the
        // editor's DELETE is refused with 422 and the employee lives on; with the document gone it
        // would succeed, and the photo row would then get a 404.
        QTest::newRow("delete") << "DELETE"
                                << "/employees/R-1" << true;
        QTest::newRow("delete document") << "DELETE"
                                         << "/employees/R-1/documents/DOC" << true;
        QTest::newRow("remove photo") << "DELETE"
                                      << "/employees/R-1/profile-image" << true;
        QTest::newRow("new department") << "POST"
                                        << "/payroll/config/departments" << true;
        QTest::newRow("change department") << "PATCH"
                                           << "/payroll/config/departments/DEP" << true;
        QTest::newRow("new job title") << "POST"
                                       << "/payroll/config/job-titles" << true;
        QTest::newRow("delete job title") << "DELETE"
                                          << "/payroll/config/job-titles/TITLE" << true;
    }
    // Runs once for each row. The callers come in order of rights: the stranger and the viewer
    // must not change anything, so the record is still there when the editor, whose call may take
    // effect, comes last.
    void roles_and_portfolios() {
        QFETCH(QString, method);
        QFETCH(QString, tail);
        QFETCH(bool, writes);
        // Static, so the records made on the first row last for the later ones. Rows that change
        // something act on shared records, which is why their order counts.
        static QJsonObject e, doc, dep, title;
        if (e.isEmpty()) {
            e = create({{"employee_id", "R-1"}});
            doc =
                data(upload("/employees/R-1/documents", "file", "a.pdf", kPdf)).value("document").toObject();
            upload("/employees/R-1/profile-image", "profile_image", "me.png", kPng);
            dep = data(call("POST", "/payroll/config/departments", {{"name", "Roles dept"}}))
                      .value("department")
                      .toObject();
            title = data(call("POST", "/payroll/config/job-titles",
                              {{"title", "Roles title"}, {"department_config_id", dep.value("id")}}))
                        .value("job_title")
                        .toObject();
        }
        // The replacement is case-sensitive, so DOC does not touch /documents, nor DEP
        // /departments, nor TITLE /job-titles.
        QString t = tail;
        t.replace("DOC", QString::number(doc.value("id").toInteger()))
            .replace("DEP", QString::number(dep.value("id").toInteger()))
            .replace("TITLE", QString::number(title.value("id").toInteger()));
        // Another portfolio's user learns nothing, not even that the record exists.
        QCOMPARE(server.call(method, path(t), {}, stranger.token).status, 404);
        // The same record through its numeric id, from outside: 404 as well.
        if (t.contains("/R-1"))
            QCOMPARE(server
                         .call(method,
                               path(QString(t).replace("R-1", QString::number(e.value("id").toInteger()))),
                               {}, stranger.token)
                         .status,
                     404);
        // A viewer reads and is refused changes; an editor's changes pass the permission check.
        const auto seen = server.call(method, path(t), {}, viewer.token);
        // A viewer belongs to the portfolio and may know that the record exists, so a refused
        // change is a 403 and not the stranger's 404.
        QVERIFY2(seen.status == (writes ? 403 : 200), seen.raw.constData());
        if (writes) {
            // No fields are sent, so creating an employee ends in 422 even for the editor. An
            // answer other than 403 and 404 is enough to show that the call got past the
            // permission check.
            const auto edited = server.call(method, path(t), {}, editor.token);
            QVERIFY2(edited.status != 403 && edited.status != 404, edited.raw.constData());
        }
    }

    void structure_bands_and_unconfigured() {
        // headcount_target stands twice in the list; the later value replaces the earlier one, so
        // a blank is what goes out.
        auto r = call("POST", "/payroll/config/departments",
                      {{"name", "Operations"},
                       {"code", "OPS"},
                       {"manager_title", "Operations Manager"},
                       {"salary_min", 15000},
                       {"salary_mid", 22000},
                       {"salary_max", 30000},
                       {"headcount_target", 5},
                       {"headcount_target", ""}});
        QVERIFY2(r.status == 201, r.raw.constData());
        const QJsonObject dep = data(r).value("department").toObject();
        QVERIFY(dep.value("headcount_target").isNull()); // blank is left out, not 0
        // No sort_order was sent; 10 is the default.
        QCOMPARE(dep.value("sort_order").toInt(), 10);
        // Names are compared without regard to case, and the next check shows that one made of
        // blanks counts as no name.
        QCOMPARE(call("POST", "/payroll/config/departments", {{"name", "operations"}}).status, 409);
        QCOMPARE(call("POST", "/payroll/config/departments", {{"name", " "}}).status, 422);
        // A band may not run backwards: a minimum of 5 with a maximum of 4 is refused.
        QCOMPARE(call("POST", "/payroll/config/departments",
                      {{"name", "Bands"}, {"salary_min", 5}, {"salary_max", 4}})
                     .status,
                 422);
        // A title needs its title, then a department of this portfolio.
        r = call("POST", "/payroll/config/job-titles", {{"title", "Shift Lead"}});
        QCOMPARE(r.status, 422);
        QVERIFY(r.body.value("errors").toObject().contains("department_config_id"));
        r = call("POST", "/payroll/config/job-titles",
                 {{"title", "Shift Lead"},
                  {"department_config_id", dep.value("id")},
                  {"level_name", "L2"},
                  {"salary_min", 18000},
                  {"salary_mid", 20000},
                  {"salary_max", 24000},
                  {"recommended_work_mode", "on-site"}});
        QVERIFY2(r.status == 201, r.raw.constData());
        const QJsonObject title = data(r).value("job_title").toObject();
        // Just the department's id was sent; the name comes from the linked record.
        QCOMPARE(title.value("department_name").toString(), "Operations");
        QCOMPARE(call("POST", "/payroll/config/job-titles",
                      {{"title", "X"},
                       {"department_config_id", dep.value("id")},
                       {"recommended_work_mode", "moon"}})
                     .status,
                 422);

        // An employee outside the title's band is flagged; inside it is not.
        QJsonObject e = create({{"department", "Operations"},
                                {"position", "Shift Lead"},
                                {"department_config_id", dep.value("id")},
                                {"job_title_config_id", title.value("id")},
                                {"salary", 26000}});
        // Two bands could apply. 26000 lies inside the department's 15000 to 30000 but over the
        // title's 24000, so "above" with the source job_title shows that the title's band goes
        // first.
        QJsonObject band = e.value("salary_band").toObject();
        QCOMPARE(band.value("source").toString(), "job_title");
        QCOMPARE(band.value("position_in_band").toString(), "above");
        QVERIFY(band.value("outside_band").toBool());
        e = data(call("PATCH", "/employees/" + e.value("employee_key").toString(), {{"salary", 21000}}))
                .value("employee")
                .toObject();
        // 21000 lies between 18000 and 24000, so the answer to the change must already carry the
        // new verdict.
        QCOMPARE(e.value("salary_band").toObject().value("position_in_band").toString(), "within");

        // Figures: the linked employee counts; texts no record covers are listed with their figures.
        create({{"department", "Warehouse"}, {"position", "Picker"}, {"salary", 10000}});
        // The department differs from the line above in the case of one letter, yet both count as
        // one: 2 employees with an average of (10000 + 10001) / 2 = 10000.5.
        create({{"department", "warehouse"}, {"position", "Picker"}, {"salary", 10001}});
        const QJsonObject lists = data(call("GET", "/payroll/config/departments"));
        for (const QJsonValue& d : lists.value("items").toArray())
            if (d.toObject().value("name") == "Operations") {
                // One linked employee, counted at the 21000 set by the change and not at the first
                // 26000.
                QCOMPARE(d.toObject().value("employee_count").toInt(), 1);
                QCOMPARE(d.toObject().value("current_average_salary").toDouble(), 21000.0);
            }
        // Set when the group is seen. Without it a list that lacked Warehouse would pass, since
        // the comparisons inside the loop would not run.
        bool warehouse = false;
        for (const QJsonValue& u : lists.value("unconfigured_departments").toArray())
            if (u.toObject().value("name").toString().compare("Warehouse", Qt::CaseInsensitive) == 0) {
                warehouse = true;
                QCOMPARE(u.toObject().value("employee_count").toInt(), 2);
                QCOMPARE(u.toObject().value("current_average_salary").toDouble(), 10000.5);
            }
        QVERIFY(warehouse);
        // A department of another portfolio cannot be linked.
        const QJsonObject other = server.registerUser("structure-other@example.co.za");
        const qint64 otherPid = other.value("portfolio").toObject().value("id").toInteger();
        // Makes a department that does exist, but in the other user's portfolio, so the 422 below
        // is about whose it is and not about an unknown id.
        const auto foreign =
            server.call("POST", QStringLiteral("/portfolios/%1/payroll/config/departments").arg(otherPid),
                        {{"name", "Theirs"}}, tokenOf(other));
        QCOMPARE(
            call("POST", "/employees", with(basics(), {{"department_config_id", data(foreign).value("id")}}))
                .status,
            422);
        // Deleting a department keeps its employees and their department text.
        QCOMPARE(call("DELETE", "/payroll/config/departments/" + QString::number(dep.value("id").toInteger()))
                     .status,
                 200);
        e = data(call("GET", "/employees/" + e.value("employee_key").toString()))
                .value("employee")
                .toObject();
        // The link turns null, while the department text is the employee's own field and so
        // outlives the record it once matched.
        QVERIFY(e.value("department_config_id").isNull());
        QCOMPARE(e.value("department").toString(), "Operations");
    }
};

// No widget is made here, so a QCoreApplication is enough and the class runs without a display.
// The .moc is included last because the class with Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(EmployeeServiceTest)
#include "test_employee_service.moc"
