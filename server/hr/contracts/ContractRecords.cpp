#include "ContractRecords.h"

#include "../HrDocumentRecords.h"
#include "../Placeholders.h"
#include "core/Clock.h"
#include "core/HtmlSanitiser.h"
#include "core/Uploads.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "identity/Tokens.h"
#include "notifications/Notify.h"
#include "storage/Database.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace contract_records {
namespace {

constexpr int kBodyLimit = 400000;
constexpr int kDefaultDays = 30;

// Every column but the stored images and PDFs.
const QString kSelect =
    "SELECT c.id, c.portfolio_id, c.audience AS contract_type, c.document_type, c.employee_row_id AS "
    "employee_id, c.client_id, "
    "c.template_id, c.supersedes_id, c.version, c.title, c.body_html, c.orientation, c.expires_on, c.status, "
    "c.employer_signature_id, c.employer_signer_name, c.employer_signer_position, c.sign_token_expires_at, "
    "c.sent_at, c.sent_pdf_sha256, c.signed_at, c.signed_by_name, c.signer_email, c.signer_address, "
    "c.signer_agent, c.signature_method, c.signed_pdf_sha256, c.declined_at, c.decline_reason, "
    "c.filed_document_id, c.created_at, c.updated_at, e.first_name, e.last_name, e.email AS employee_email, "
    "e.employee_id AS employee_number, cl.company AS client_company, cl.first_name AS client_first_name, "
    "cl.last_name AS client_last_name, cl.email AS client_email FROM contracts c "
    "LEFT JOIN employees e ON e.id = c.employee_row_id LEFT JOIN clients cl ON cl.id = c.client_id ";

const QStringList kNotElectronic = {"sale_of_land", "long_lease", "will", "bill_of_exchange"};

QString digestOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QJsonObject shaped(QJsonObject row) {
    const QString person =
        (row.value("client_first_name").toString() + " " + row.value("client_last_name").toString())
            .trimmed();
    if (!row.value("client_id").isNull()) {
        const QString company = row.value("client_company").toString().trimmed();
        row.insert("client_name", company.isEmpty() ? person : company);
        row.insert("party_email", row.value("client_email"));
        row.insert("party_name", person.isEmpty() ? company : person);
    } else {
        row.insert("party_email", row.value("employee_email"));
        row.insert("party_name",
                   (row.value("first_name").toString() + " " + row.value("last_name").toString()).trimmed());
        row.insert("employee_key", row.value("employee_number").toString().isEmpty()
                                       ? QJsonValue(QString::number(row.value("employee_id").toInteger()))
                                       : row.value("employee_number"));
    }
    for (const char* k : {"client_company", "client_first_name", "client_last_name", "client_email"})
        row.remove(k);
    if (expired(row)) row.insert("status", "expired");
    QJsonArray history;
    for (const QJsonValue& e :
         sql::all("SELECT event, detail, at FROM contract_events WHERE contract_id = ? ORDER BY at, id",
                  {row.value("id").toInteger()}))
        history.append(e);
    if (expired(row))
        history.append(
            QJsonObject{{"event", "expired"}, {"detail", ""}, {"at", row.value("sign_token_expires_at")}});
    row.insert("history", history);
    return row;
}

void event(qint64 id, const QString& what, const QString& detail = {}) {
    sql::run("INSERT INTO contract_events (contract_id, event, detail, at) VALUES (?, ?, ?, ?)",
             {id, what, detail, clock_text::now()});
}

struct Fields {
    QString audience, type, title, body, orientation;
    QVariant employeeId, clientId, templateId, expiresOn;
};

QVariant owned(Validation& v, const QString& field, const QString& table, qint64 pid,
               const QString& missing) {
    const auto id = v.integer(field, 1, std::numeric_limits<qint64>::max());
    if (id && sql::one("SELECT id FROM " + table + " WHERE id = ? AND portfolio_id = ?", {*id, pid}))
        return *id;
    if (!v.rejected(field)) v.reject(field, missing);
    return {};
}

// "[Space for manual signatures]" in any spacing and case: the printed contract has signature
// blocks of its own, so a paragraph holding only the marker goes and the marker elsewhere too.
QString withoutSignatureMarker(QString html) {
    static const QRegularExpression paragraph(
        "<(p|div)[^>]*>\\s*\\[\\s*space\\s+for\\s+manual\\s+signatures\\s*\\]\\s*</\\1>",
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression marker("\\[\\s*space\\s+for\\s+manual\\s+signatures\\s*\\]",
                                           QRegularExpression::CaseInsensitiveOption);
    return html.remove(paragraph).remove(marker);
}

Fields read(qint64 pid, const QJsonObject& body, const QJsonObject& current) {
    Validation v(body);
    Fields f;
    f.employeeId = current.value("employee_id").toVariant();
    f.clientId = current.value("client_id").toVariant();
    if (body.contains("employee_id") && !body.value("employee_id").isNull()) {
        f.employeeId = owned(v, "employee_id", "employees", pid, "The employee was not found.");
        f.clientId = {};
    } else if (body.contains("client_id") && !body.value("client_id").isNull()) {
        // The program sends a numeric id as a number; an id typed as text is read the same.
        QJsonObject b = body;
        if (b.value("client_id").isString())
            b.insert("client_id", b.value("client_id").toString().toLongLong());
        Validation c(b);
        f.clientId = owned(c, "client_id", "clients", pid, "The client was not found.");
        if (c.rejected("client_id")) v.reject("client_id", "The client was not found.");
        f.employeeId = {};
    }
    if (f.employeeId.isNull() && f.clientId.isNull() && !v.rejected("employee_id") &&
        !v.rejected("client_id"))
        v.reject("employee_id", "Choose the employee or the client the contract is for.");
    f.audience = f.clientId.isNull() ? "employee" : "client";
    // `contract_type` names the audience or, as the wizard's type list does, the kind of contract.
    const QString given =
        (body.contains("document_type") ? body.value("document_type") : body.value("contract_type"))
            .toString()
            .trimmed();
    f.type = given.isEmpty() || given == "employee" || given == "client"
                 ? current.value("document_type")
                       .toString(f.audience == "employee" ? "contract" : "service_agreement")
                 : given;
    if (kNotElectronic.contains(f.type))
        v.reject("document_type",
                 "This document cannot be signed electronically under the ECT Act (s4): it needs "
                 "a signature on paper.");
    else if (!(f.audience == "employee" ? employeeKinds() : clientKinds()).contains(f.type))
        v.reject("document_type", "Choose one of the contract types for " + f.audience + "s.");
    f.templateId = current.value("template_id").toVariant();
    QString templateBody;
    if (body.contains("template_id") && !body.value("template_id").isNull()) {
        f.templateId = owned(v, "template_id", "hr_templates", pid, "The template was not found.");
        if (!f.templateId.isNull()) {
            const auto t =
                sql::one("SELECT title, body_html, default_orientation FROM hr_templates WHERE id = ?",
                         {f.templateId});
            templateBody = t->value("body_html").toString();
            f.title = t->value("title").toString();
            f.orientation = t->value("default_orientation").toString();
        }
    }
    if (body.contains("title")) f.title = v.text("title");
    if (f.title.trimmed().isEmpty()) f.title = current.value("title").toString();
    f.title = f.title.trimmed();
    if (body.contains("orientation") || body.contains("default_orientation"))
        f.orientation = v.oneOf(body.contains("orientation") ? "orientation" : "default_orientation",
                                {"portrait", "landscape"});
    if (f.orientation.isEmpty()) f.orientation = current.value("orientation").toString("portrait");
    const QString text = body.contains("body_html") ? v.text("body_html", kBodyLimit)
                         : body.contains("body")    ? v.text("body", kBodyLimit)
                                                    : QString();
    f.body = withoutSignatureMarker(html_sanitiser::clean(!text.trimmed().isEmpty() ? text
                                                          : !templateBody.isEmpty()
                                                              ? templateBody
                                                              : current.value("body_html").toString()));
    f.expiresOn = current.value("expires_on").toVariant();
    if (body.contains("expires_on")) {
        f.expiresOn = {};
        if (!body.value("expires_on").isNull() && !body.value("expires_on").toString().isEmpty()) {
            if (const auto d = v.date("expires_on")) {
                if (*d < QDate::currentDate()) v.reject("expires_on", "The expiry date has passed.");
                f.expiresOn = d->toString(Qt::ISODate);
            }
        }
    }
    if (f.title.isEmpty()) v.reject("title", "Title required");
    if (f.body.isEmpty() && !v.rejected("body_html")) v.reject("body_html", "The body field is required.");
    v.check();
    return f;
}

// The body with its placeholders filled from the employee or the client and the business; those
// not filled stay as written and are named in `unknown_placeholders`.
placeholders::Merged merged(qint64 pid, const Fields& f) {
    QHash<QString, QString> v = hr_document_records::placeholderValues(pid, f.employeeId.toLongLong());
    if (!f.clientId.isNull()) {
        const auto c = sql::one(
            "SELECT first_name, last_name, company, email, address FROM clients WHERE id = ?", {f.clientId});
        const QString person =
            (c->value("first_name").toString() + " " + c->value("last_name").toString()).trimmed();
        const QString company = c->value("company").toString().trimmed();
        for (const char* k : {"client name", "client", "client company", "company name of client"})
            v.insert(k, company.isEmpty() ? person : company);
        v.insert("client contact", person);
        v.insert("contact name", person);
        v.insert("client email", c->value("email").toString());
        v.insert("client address", c->value("address").toString());
    }
    return placeholders::merge(f.body, v);
}

qint64 insert(qint64 pid, const Fields& f, const QVariant& supersedes, int version) {
    const QString now = clock_text::now();
    const placeholders::Merged m = merged(pid, f);
    return sql::insert("INSERT INTO contracts (portfolio_id, audience, document_type, employee_row_id, "
                       "client_id, template_id, "
                       "supersedes_id, version, title, body_html, orientation, expires_on, created_at, "
                       "updated_at) VALUES (?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {pid, f.audience, f.type, f.employeeId, f.clientId, f.templateId, supersedes, version,
                        f.title, m.html, f.orientation, f.expiresOn, now, now});
}

void refuseSigned(const QJsonObject& c, const QString& what) {
    if (c.value("status").toString() == "signed")
        throw HttpError{409, "This contract was signed and cannot be " + what + ".", {}};
}

// A stored image or PDF of the contract (the column is one of this file's, never the caller's).
QByteArray blob(qint64 pid, qint64 id, const QString& column) {
    if (!sql::one("SELECT id FROM contracts WHERE id = ? AND portfolio_id = ? AND " + column + " IS NOT NULL",
                  {id, pid}))
        throw HttpError{404, "Not found", {}};
    return sql::scalar("SELECT " + column + " FROM contracts WHERE id = ?", {id}).toByteArray();
}

Image image(qint64 pid, qint64 id, const QString& column) {
    const QByteArray bytes = blob(pid, id, column);
    return {bytes, uploads::pictureKind(bytes) == "png" ? "image/png" : "image/jpeg"};
}

} // namespace

QStringList employeeKinds() {
    return {"contract", "offer_letter", "termination_letter", "promotion_letter", "probation_completion"};
}

QStringList clientKinds() {
    return {
        "proposal",         "service_agreement",  "nda",           "engagement_letter", "invoice", "quote",
        "payment_reminder", "project_completion", "welcome_letter"};
}

QJsonArray list(qint64 pid) {
    QJsonArray out;
    for (const QJsonValue& r : sql::all(kSelect + "WHERE c.portfolio_id = ? ORDER BY c.id DESC", {pid}))
        out.append(shaped(r.toObject()));
    return out;
}

QJsonObject one(qint64 pid, qint64 id) {
    const auto r = sql::one(kSelect + "WHERE c.id = ? AND c.portfolio_id = ?", {id, pid});
    if (!r) throw HttpError{404, "Contract not found", {}};
    return shaped(*r);
}

QJsonObject create(qint64 pid, const QJsonObject& body) {
    const Fields f = read(pid, body, {});
    sql::Transaction tx;
    const qint64 id = insert(pid, f, {}, 1);
    tx.commit();
    return one(pid, id);
}

QJsonObject update(qint64 pid, qint64 id, const QJsonObject& body) {
    const QJsonObject current = one(pid, id);
    refuseSigned(current, "changed");
    if (current.value("status").toString() == "void")
        throw HttpError{409, "This version was replaced by a newer one: change that one.", {}};
    const Fields f = read(pid, body, current);
    sql::Transaction tx;
    if (current.value("status").toString() == "draft") {
        const int changed =
            sql::run(
                "UPDATE contracts SET audience = ?, document_type = ?, employee_row_id = ?, client_id = ?, "
                "template_id = ?, title = ?, body_html = ?, orientation = ?, expires_on = ?, updated_at = ? "
                "WHERE id = ? AND portfolio_id = ? AND status = 'draft'",
                {f.audience, f.type, f.employeeId, f.clientId, f.templateId, f.title, merged(pid, f).html,
                 f.orientation, f.expiresOn, clock_text::now(), id, pid})
                .numRowsAffected();
        if (changed != 1) throw HttpError{409, "The contract was sent meanwhile: change it again.", {}};
        tx.commit();
        return one(pid, id);
    }
    // Sent (or declined, or expired): the version the signer saw stays as it was; the change is a new one.
    const int voided =
        sql::run("UPDATE contracts SET status = 'void', token_digest = NULL, updated_at = ? WHERE "
                 "id = ? AND portfolio_id = ? AND status <> 'signed' AND status <> 'void'",
                 {clock_text::now(), id, pid})
            .numRowsAffected();
    if (voided != 1) throw HttpError{409, "The contract was signed or replaced meanwhile.", {}};
    const qint64 next = insert(pid, f, id, current.value("version").toInt() + 1);
    event(id, "voided", QStringLiteral("replaced by version %1").arg(current.value("version").toInt() + 1));
    tx.commit();
    return one(pid, next);
}

void remove(qint64 pid, qint64 id) {
    refuseSigned(one(pid, id), "deleted");
    sql::run("DELETE FROM contracts WHERE id = ? AND portfolio_id = ? AND status <> 'signed'", {id, pid});
}

QString send(qint64 pid, qint64 id, const Sent& sent) {
    const QJsonObject c = one(pid, id);
    refuseSigned(c, "sent again");
    if (c.value("status").toString() == "void")
        throw HttpError{409, "This version was replaced by a newer one: send that one.", {}};
    const auto sig =
        sql::one("SELECT name, position FROM employer_signatures WHERE id = ? AND portfolio_id = ?",
                 {sent.signatureId, pid});
    if (!sig) throw validationError({{"employer_signature_id", QJsonArray{"Select an employer signature"}}});
    const QDate until = c.value("expires_on").toString().isEmpty()
                            ? QDate::currentDate().addDays(kDefaultDays)
                            : QDate::fromString(c.value("expires_on").toString(), Qt::ISODate);
    const QString token = tokens::randomToken();
    const QString now = clock_text::now();
    sql::Transaction tx;
    const int changed =
        sql::run(
            "UPDATE contracts SET status = 'sent', token_digest = ?, sign_token_expires_at = ?, sent_at = ?, "
            "employer_signature_id = ?, employer_signer_name = ?, employer_signer_position = ?, "
            "employer_signature_image = (SELECT image FROM employer_signatures WHERE id = ?), sent_pdf = ?, "
            "sent_pdf_sha256 = ?, declined_at = NULL, decline_reason = NULL, updated_at = ? WHERE id = ? AND "
            "portfolio_id = ? AND status <> 'signed' AND status <> 'void'",
            {tokens::digest(token), clock_text::at(QDateTime(until, QTime(23, 59, 59), Qt::UTC)), now,
             sent.signatureId, sig->value("name").toString(), sig->value("position").toString(),
             sent.signatureId, sent.pdf, digestOf(sent.pdf), now, id, pid})
            .numRowsAffected();
    if (changed != 1) throw HttpError{409, "The contract was signed or replaced meanwhile.", {}};
    event(id, "sent", c.value("party_email").toString());
    tx.commit();
    return token;
}

std::optional<Target> forToken(const QString& token) {
    if (token.isEmpty()) return std::nullopt;
    const auto r =
        sql::one("SELECT id, portfolio_id FROM contracts WHERE token_digest = ?", {tokens::digest(token)});
    if (!r) return std::nullopt;
    return Target{r->value("portfolio_id").toInteger(), r->value("id").toInteger()};
}

bool expired(const QJsonObject& c) {
    const QString status = c.value("status").toString();
    return (status == "sent" || status == "expired") &&
           !c.value("sign_token_expires_at").toString().isEmpty() &&
           c.value("sign_token_expires_at").toString() < clock_text::now();
}

bool sign(const Target& t, const Signature& s) {
    const QString now = clock_text::now();
    sql::Transaction tx;
    const int changed =
        sql::run(
            "UPDATE contracts SET status = 'signed', signed_at = ?, signed_by_name = ?, signer_email = ?, "
            "signer_address = ?, signer_agent = ?, signature_method = ?, signature_image = ?, "
            "signature_image_type = ?, "
            "updated_at = ? WHERE id = ? AND portfolio_id = ? AND status = 'sent' AND token_digest IS NOT "
            "NULL AND "
            "sign_token_expires_at >= ?",
            {now, s.name, s.email, s.address, s.agent.left(500), s.method,
             s.image.isEmpty() ? QVariant() : QVariant(s.image),
             s.image.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(s.imageType)), now, t.id,
             t.portfolioId, now})
            .numRowsAffected();
    if (changed != 1) return false;
    event(t.id, "signed", s.name + " <" + s.email + ">, " + s.address);
    notifications::raise({t.portfolioId, "document_acknowledged", "Contract signed",
                          s.name + " signed " + one(t.portfolioId, t.id).value("title").toString() + ".",
                          "contract", t.id, "/hr/contracts", "contractcontroller.index"});
    tx.commit();
    return true;
}

void storeSigned(const Target& t, const QByteArray& pdf) {
    sql::run(
        "UPDATE contracts SET signed_pdf = ?, signed_pdf_sha256 = ? WHERE id = ? AND portfolio_id = ? AND "
        "status = 'signed'",
        {pdf, digestOf(pdf), t.id, t.portfolioId});
}

bool decline(const Target& t, const QString& reason, const QString& address) {
    const QString now = clock_text::now();
    sql::Transaction tx;
    const int changed =
        sql::run(
            "UPDATE contracts SET status = 'declined', declined_at = ?, decline_reason = ?, updated_at = ? "
            "WHERE id = ? AND portfolio_id = ? AND status = 'sent' AND sign_token_expires_at >= ?",
            {now, reason, now, t.id, t.portfolioId, now})
            .numRowsAffected();
    if (changed != 1) return false;
    event(t.id, "declined", reason + " (" + address + ")");
    tx.commit();
    return true;
}

void viewed(const Target& t, const QString& address) {
    if (!sql::one("SELECT id FROM contract_events WHERE contract_id = ? AND event = 'viewed'", {t.id}))
        event(t.id, "viewed", address);
}

QByteArray sentPdf(qint64 pid, qint64 id) {
    return blob(pid, id, "sent_pdf");
}

QByteArray signedPdf(qint64 pid, qint64 id) {
    return blob(pid, id, "signed_pdf");
}

Image employerImage(qint64 pid, qint64 id) {
    return image(pid, id, "employer_signature_image");
}

Image signerImage(qint64 pid, qint64 id) {
    return image(pid, id, "signature_image");
}

void setFiled(qint64 id, qint64 employeeDocumentId) {
    sql::run("UPDATE contracts SET filed_document_id = ? WHERE id = ?", {employeeDocumentId, id});
}

std::optional<Issued> issuedAs(const QString& sha) {
    if (sha.size() != 64) return std::nullopt;
    const auto r =
        sql::one("SELECT id, portfolio_id, signed_pdf_sha256 FROM contracts WHERE sent_pdf_sha256 = ? OR "
                 "signed_pdf_sha256 = ? ORDER BY id DESC",
                 {sha, sha});
    if (!r) return std::nullopt;
    return Issued{one(r->value("portfolio_id").toInteger(), r->value("id").toInteger()),
                  r->value("signed_pdf_sha256").toString() == sha};
}

} // namespace contract_records
