#include "HrDocumentRecords.h"

#include "HrTemplateRecords.h"
#include "Placeholders.h"
#include "core/Clock.h"
#include "core/HtmlSanitiser.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "identity/Tokens.h"
#include "notifications/Notify.h"
#include "storage/Database.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonDocument>
#include <QLocale>

namespace hr_document_records {
namespace {

const QString kSelect =
    "SELECT d.id, d.employee_row_id AS employee_id, d.template_id, d.supersedes_id, d.policy_type, d.title, "
    "d.body_html, d.unknown_placeholders, d.status, d.sent_at, d.acknowledged_at, d.acknowledged_name, "
    "d.acknowledged_address, d.acknowledged_sha256, d.filed_document_id, d.created_at, d.updated_at, "
    "d.record_kind, d.warning_type, d.reason, d.effective_date, "
    "e.first_name, e.last_name, e.email AS employee_email, e.employee_id AS employee_number FROM "
    "hr_documents d "
    "JOIN employees e ON e.id = d.employee_row_id ";

QJsonObject shaped(QJsonObject row) {
    row.insert("unknown_placeholders",
               QJsonDocument::fromJson(row.value("unknown_placeholders").toString().toUtf8()).array());
    row.insert("employee_key", row.value("employee_number").toString().isEmpty()
                                   ? QJsonValue(QString::number(row.value("employee_id").toInteger()))
                                   : row.value("employee_number"));
    // Warnings and terminations name their body as their own operations do.
    if (row.value("record_kind").toString() == "warning") row.insert("description", row.value("body_html"));
    if (row.value("record_kind").toString() == "termination")
        row.insert("letter_body_html", row.value("body_html"));
    return row;
}

// What each kind is called, the field its body arrives in besides `body_html` and `body`, and
// its document type when none is given.
struct KindInfo {
    const char *name, *bodyField, *defaultType;
};
KindInfo info(Kind kind) {
    switch (kind) {
    case Kind::Warning:
        return {"warning", "description", "warning_letter"};
    case Kind::Termination:
        return {"termination", "letter_body_html", "termination_letter"};
    case Kind::Policy:
        break;
    }
    return {"policy", "body_html", ""};
}

QString longDate(const QDate& d) {
    return QLocale(QLocale::English).toString(d, "d MMMM yyyy");
}

} // namespace

QHash<QString, QString> placeholderValues(qint64 pid, qint64 employeeId) {
    const auto e =
        sql::one("SELECT first_name, last_name, email, position, department, hire_date, employee_id "
                 "FROM employees WHERE id = ? AND portfolio_id = ?",
                 {employeeId, pid});
    const auto p = sql::one("SELECT * FROM portfolios WHERE id = ?", {pid}).value_or(QJsonObject{});
    QHash<QString, QString> v;
    const QString business = businessName(pid);
    for (const char* k : {"company name", "company", "employer name", "business name"})
        v.insert(k, business);
    v.insert("date", longDate(QDate::currentDate()));
    v.insert("today's date", longDate(QDate::currentDate()));
    QStringList address;
    for (const char* k : {"address", "city", "province", "postal_code"})
        if (const QString part = p.value(k).toString().trimmed(); !part.isEmpty()) address << part;
    address << (p.value("country").toString().trimmed().isEmpty() ? "South Africa"
                                                                  : p.value("country").toString());
    v.insert("company address", address.join(", "));
    if (!e) return v;
    const QString first = e->value("first_name").toString(), last = e->value("last_name").toString();
    for (const char* k : {"employee name", "employee full name", "name of employee", "full name"})
        v.insert(k, (first + " " + last).trimmed());
    v.insert("employee first name", first);
    v.insert("first name", first);
    v.insert("employee last name", last);
    v.insert("last name", last);
    v.insert("employee email", e->value("email").toString());
    for (const char* k : {"position", "job title", "job title/position", "employee position", "role"})
        v.insert(k, e->value("position").toString());
    v.insert("department", e->value("department").toString());
    v.insert("employee id", e->value("employee_id").toString().isEmpty()
                                ? QString::number(employeeId)
                                : e->value("employee_id").toString());
    const QDate hired = QDate::fromString(e->value("hire_date").toString().left(10), Qt::ISODate);
    if (hired.isValid())
        for (const char* k : {"start date", "hire date", "date of employment"})
            v.insert(k, longDate(hired));
    return v;
}

namespace {

struct Fields {
    qint64 employeeId = 0;
    QVariant templateId, supersedesId, effectiveDate;
    QString policyType, title, body, warningType, reason;
};

Fields read(qint64 pid, Kind kind, const QJsonObject& body, const QJsonObject& current) {
    Validation v(body);
    Fields f;
    f.employeeId = current.value("employee_id").toInteger();
    if (body.contains("employee_id") || current.isEmpty()) {
        const auto id = v.integer("employee_id", 1, std::numeric_limits<qint64>::max());
        if (id && sql::one("SELECT id FROM employees WHERE id = ? AND portfolio_id = ?", {*id, pid}))
            f.employeeId = *id;
        else if (!v.rejected("employee_id"))
            v.reject("employee_id",
                     id ? "The employee was not found." : "The employee_id field is required.");
    }
    f.templateId = current.value("template_id").toVariant();
    QString templateBody;
    if (body.contains("template_id") && !body.value("template_id").isNull()) {
        const auto id = v.integer("template_id", 1, std::numeric_limits<qint64>::max());
        const auto t =
            id ? sql::one("SELECT title, policy_type, body_html FROM hr_templates WHERE id = ? AND "
                          "portfolio_id = ?",
                          {*id, pid})
               : std::nullopt;
        if (t) {
            f.templateId = *id;
            templateBody = t->value("body_html").toString();
            if (!body.contains("title")) f.title = t->value("title").toString();
            if (!body.contains("policy_type")) f.policyType = t->value("policy_type").toString();
        } else if (!v.rejected("template_id")) {
            v.reject("template_id", "The template was not found.");
        }
    }
    if (body.contains("supersedes_id") && !body.value("supersedes_id").isNull()) {
        const auto id = v.integer("supersedes_id", 1, std::numeric_limits<qint64>::max());
        if (id && sql::one("SELECT id FROM hr_documents WHERE id = ? AND portfolio_id = ?", {*id, pid}))
            f.supersedesId = *id;
        else if (!v.rejected("supersedes_id"))
            v.reject("supersedes_id", "The document was not found.");
    } else {
        f.supersedesId = current.value("supersedes_id").toVariant();
    }
    if (body.contains("title"))
        f.title = v.text("title");
    else if (f.title.isEmpty())
        f.title = current.value("title").toString();
    if (body.contains("policy_type"))
        f.policyType = v.text("policy_type", 80);
    else if (f.policyType.isEmpty())
        f.policyType = current.value("policy_type").toString();
    const QString own = info(kind).bodyField;
    const QString given = body.contains(own)           ? v.text(own, hr_template_records::kBodyLimit)
                          : body.contains("body_html") ? v.text("body_html", hr_template_records::kBodyLimit)
                          : body.contains("body")      ? v.text("body", hr_template_records::kBodyLimit)
                                                       : QString();
    f.warningType = current.value("warning_type").toString();
    if (kind == Kind::Warning)
        f.warningType = body.contains("warning_type") ? v.text("warning_type", 40).trimmed()
                        : f.warningType.isEmpty()     ? QStringLiteral("written")
                                                      : f.warningType;
    f.reason =
        body.contains("reason") ? v.text("reason", 2000).trimmed() : current.value("reason").toString();
    f.effectiveDate = current.value("effective_date").toVariant();
    if (body.contains("effective_date") && !body.value("effective_date").isNull())
        if (const auto d = v.date("effective_date")) f.effectiveDate = d->toString(Qt::ISODate);
    if (f.policyType.isEmpty()) f.policyType = info(kind).defaultType;
    f.body = html_sanitiser::clean(!given.trimmed().isEmpty() ? given
                                   : !templateBody.isEmpty()  ? templateBody
                                                              : current.value("body_html").toString());
    f.title = f.title.trimmed();
    if (f.title.isEmpty()) v.reject("title", "The title field is required.");
    if (f.body.isEmpty() && !v.rejected(own) && !v.rejected("body_html"))
        v.reject(own, "The " + own + " field is required.");
    v.check();
    return f;
}

void refuseWhenAcknowledged(const QJsonObject& d, const QString& what) {
    if (!d.value("acknowledged_at").toString().isEmpty())
        throw HttpError{409,
                        "This document was acknowledged and cannot be " + what +
                            ": issue a new version that supersedes it.",
                        {}};
}

} // namespace

QString businessName(qint64 pid) {
    const auto p = sql::one("SELECT name, trading_name FROM portfolios WHERE id = ?", {pid});
    if (!p) return {};
    const QString trading = p->value("trading_name").toString().trimmed();
    return trading.isEmpty() ? p->value("name").toString() : trading;
}

QString kindName(Kind kind) {
    return info(kind).name;
}

QJsonArray list(qint64 pid, Kind kind) {
    QJsonArray out;
    for (const QJsonValue& r :
         sql::all(kSelect + "WHERE d.portfolio_id = ? AND d.record_kind = ? ORDER BY d.id DESC",
                  {pid, kindName(kind)}))
        out.append(shaped(r.toObject()));
    return out;
}

QJsonObject one(qint64 pid, qint64 id, std::optional<Kind> kind) {
    const auto r = sql::one(kSelect + "WHERE d.id = ? AND d.portfolio_id = ?", {id, pid});
    if (!r || (kind && r->value("record_kind").toString() != kindName(*kind)))
        throw HttpError{404, "Document not found", {}};
    return shaped(*r);
}

QJsonObject create(qint64 pid, Kind kind, const QJsonObject& body) {
    const Fields f = read(pid, kind, body, {});
    const placeholders::Merged merged = placeholders::merge(f.body, placeholderValues(pid, f.employeeId));
    const QString now = clock_text::now();
    sql::Transaction tx;
    const qint64 id = sql::insert(
        "INSERT INTO hr_documents (portfolio_id, employee_row_id, template_id, supersedes_id, policy_type, "
        "title, body_html, unknown_placeholders, record_kind, warning_type, reason, effective_date, "
        "created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {pid, f.employeeId, f.templateId, f.supersedesId, f.policyType, f.title, merged.html,
         QString::fromUtf8(
             QJsonDocument(QJsonArray::fromStringList(merged.unknown)).toJson(QJsonDocument::Compact)),
         kindName(kind), f.warningType, f.reason, f.effectiveDate, now, now});
    if (!f.supersedesId.isNull())
        sql::run(
            "UPDATE hr_documents SET status = 'superseded', token_digest = NULL, updated_at = ? WHERE id = ? "
            "AND portfolio_id = ?",
            {now, f.supersedesId, pid});
    tx.commit();
    return one(pid, id);
}

QJsonObject update(qint64 pid, Kind kind, qint64 id, const QJsonObject& body) {
    const QJsonObject current = one(pid, id, kind);
    refuseWhenAcknowledged(current, "changed");
    const Fields f = read(pid, kind, body, current);
    const placeholders::Merged merged = placeholders::merge(f.body, placeholderValues(pid, f.employeeId));
    // A sent link showed the old text: it stops working, and the changed document is sent again.
    const int changed =
        sql::run(
            "UPDATE hr_documents SET employee_row_id = ?, template_id = ?, policy_type = ?, title = ?, "
            "body_html = ?, unknown_placeholders = ?, warning_type = ?, reason = ?, effective_date = ?, "
            "status = 'draft', token_digest = NULL, updated_at = ? WHERE id = ? AND portfolio_id = ? AND "
            "acknowledged_at IS NULL",
            {f.employeeId, f.templateId, f.policyType, f.title, merged.html,
             QString::fromUtf8(
                 QJsonDocument(QJsonArray::fromStringList(merged.unknown)).toJson(QJsonDocument::Compact)),
             f.warningType, f.reason, f.effectiveDate, clock_text::now(), id, pid})
            .numRowsAffected();
    if (changed != 1) refuseWhenAcknowledged(one(pid, id), "changed");
    return one(pid, id);
}

void remove(qint64 pid, Kind kind, qint64 id) {
    refuseWhenAcknowledged(one(pid, id, kind), "deleted");
    sql::run("DELETE FROM hr_documents WHERE id = ? AND portfolio_id = ? AND acknowledged_at IS NULL",
             {id, pid});
}

QString issueLink(qint64 pid, Kind kind, qint64 id) {
    const QJsonObject d = one(pid, id, kind);
    refuseWhenAcknowledged(d, "sent again");
    if (d.value("status").toString() == "superseded")
        throw HttpError{409, "This document was superseded by a new version: send that one.", {}};
    if (d.value("employee_email").toString().trimmed().isEmpty())
        throw validationError({{"employee_id", QJsonArray{"The employee has no e-mail address."}}},
                              "The employee has no e-mail address.");
    const QString token = tokens::randomToken();
    const QString now = clock_text::now();
    sql::run(
        "UPDATE hr_documents SET token_digest = ?, status = 'sent', sent_at = ?, updated_at = ? WHERE id = ? "
        "AND portfolio_id = ? AND acknowledged_at IS NULL",
        {tokens::digest(token), now, now, id, pid});
    return token;
}

void setFiled(qint64 id, qint64 employeeDocumentId) {
    sql::run("UPDATE hr_documents SET filed_document_id = ? WHERE id = ?", {employeeDocumentId, id});
}

std::optional<Target> forToken(const QString& token) {
    if (token.isEmpty()) return std::nullopt;
    const auto r =
        sql::one("SELECT id, portfolio_id FROM hr_documents WHERE token_digest = ?", {tokens::digest(token)});
    if (!r) return std::nullopt;
    return Target{r->value("portfolio_id").toInteger(), r->value("id").toInteger()};
}

bool acknowledge(const Target& t, const QString& name, const QString& address) {
    const QString now = clock_text::now();
    const QString digest = contentDigest(one(t.portfolioId, t.id));
    const bool done =
        sql::run(
            "UPDATE hr_documents SET status = 'acknowledged', acknowledged_at = ?, acknowledged_name = ?, "
            "acknowledged_address = ?, acknowledged_sha256 = ?, updated_at = ? WHERE id = ? AND "
            "portfolio_id = ? AND acknowledged_at IS NULL AND token_digest IS NOT NULL",
            {now, name, address, digest, now, t.id, t.portfolioId})
            .numRowsAffected() == 1;
    if (done)
        notifications::raise(
            {t.portfolioId, "document_acknowledged", "Document acknowledged",
             name + " acknowledged " + one(t.portfolioId, t.id).value("title").toString() + ".",
             "hr_document", t.id, "/hr/documentation", "policycontroller.index"});
    return done;
}

QString contentDigest(const QJsonObject& d) {
    const QByteArray text = (d.value("title").toString() + "\n" + d.value("body_html").toString()).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

} // namespace hr_document_records
