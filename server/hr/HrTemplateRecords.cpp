#include "HrTemplateRecords.h"

#include "BuiltInTemplates.h"
#include "core/Clock.h"
#include "core/HtmlSanitiser.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

namespace hr_template_records {
namespace {

const QString kColumns =
    "id, kind, policy_type, title, body_html, default_orientation, built_in, created_at, "
    "updated_at";

QJsonObject shaped(QJsonObject row) {
    row.insert("built_in", row.value("built_in").toInteger() != 0);
    if (row.value("kind").toString() != "contract") row.remove("default_orientation");
    return row;
}

// Gives the portfolio the built-in templates once; the seed row makes a racing second list wait
// on the key and add nothing.
void seed(qint64 pid) {
    if (sql::one("SELECT portfolio_id FROM hr_template_seeds WHERE portfolio_id = ?", {pid})) return;
    sql::Transaction tx;
    if (sql::run("INSERT INTO hr_template_seeds (portfolio_id) VALUES (?) ON CONFLICT DO NOTHING", {pid})
            .numRowsAffected() != 1)
        return;
    const QString now = clock_text::now();
    for (const auto& t : built_in_templates::all())
        sql::run("INSERT INTO hr_templates (portfolio_id, kind, policy_type, title, body_html, built_in, "
                 "created_at, updated_at) VALUES (?, ?, ?, ?, ?, 1, ?, ?)",
                 {pid, t.kind, t.policyType, t.title, t.bodyHtml, now, now});
    tx.commit();
}

// The fields of a create (all) or a change (those sent), read and checked.
QVariantList fields(const QString& kind, const QJsonObject& body, const QJsonObject& current) {
    Validation v(body);
    const auto pick = [&](const QString& field, const QString& value) {
        return body.contains(field) ? value : current.value(field).toString();
    };
    const QString title = pick("title", v.text("title"));
    const QString policyType = pick("policy_type", v.text("policy_type", 80));
    QString source = body.contains("body_html") ? v.text("body_html", kBodyLimit)
                     : body.contains("body")    ? v.text("body", kBodyLimit)
                                                : current.value("body_html").toString();
    QString orientation = current.value("default_orientation").toString("portrait");
    if (kind == "contract" && body.contains("default_orientation"))
        orientation = v.oneOf("default_orientation", {"portrait", "landscape"});
    if (title.trimmed().isEmpty()) v.reject("title", "The title field is required.");
    const QString clean = html_sanitiser::clean(source);
    if (clean.isEmpty() && !v.rejected("body_html")) v.reject("body_html", "The body field is required.");
    v.check();
    return {policyType.trimmed(), title.trimmed(), clean, orientation.isEmpty() ? "portrait" : orientation};
}

} // namespace

QJsonArray list(qint64 pid, const QString& kind) {
    seed(pid);
    QJsonArray out;
    for (const QJsonValue& r :
         sql::all("SELECT " + kColumns + " FROM hr_templates WHERE portfolio_id = ? AND kind = ? ORDER BY id",
                  {pid, kind}))
        out.append(shaped(r.toObject()));
    return out;
}

QJsonObject one(qint64 pid, const QString& kind, qint64 id) {
    const auto r =
        sql::one("SELECT " + kColumns + " FROM hr_templates WHERE id = ? AND portfolio_id = ? AND kind = ?",
                 {id, pid, kind});
    if (!r) throw HttpError{404, "Template not found", {}};
    return shaped(*r);
}

QJsonObject create(qint64 pid, const QString& kind, const QJsonObject& body) {
    QVariantList f = fields(kind, body, {});
    const QString now = clock_text::now();
    const qint64 id =
        sql::insert("INSERT INTO hr_templates (portfolio_id, kind, policy_type, title, body_html, "
                    "default_orientation, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {pid, kind, f[0], f[1], f[2], f[3], now, now});
    return one(pid, kind, id);
}

QJsonObject update(qint64 pid, const QString& kind, qint64 id, const QJsonObject& body) {
    const QVariantList f = fields(kind, body, one(pid, kind, id));
    sql::run("UPDATE hr_templates SET policy_type = ?, title = ?, body_html = ?, default_orientation = ?, "
             "updated_at = ? WHERE id = ? AND portfolio_id = ?",
             {f[0], f[1], f[2], f[3], clock_text::now(), id, pid});
    return one(pid, kind, id);
}

void remove(qint64 pid, const QString& kind, qint64 id) {
    one(pid, kind, id);
    sql::run("DELETE FROM hr_templates WHERE id = ? AND portfolio_id = ?", {id, pid});
}

} // namespace hr_template_records
