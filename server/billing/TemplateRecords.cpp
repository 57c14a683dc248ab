#include "TemplateRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace template_records {
namespace {
const QString kColumns = "id, portfolio_id, name, description, template_json, created_at, updated_at";
}

QJsonObject toJson(const QJsonObject& row) {
    QJsonObject r = row;
    r.insert("template", QJsonDocument::fromJson(row.value("template_json").toString().toUtf8()).object());
    return r;
}

QJsonArray list(qint64 portfolioId) {
    QJsonArray out;
    for (const QJsonValue& v :
         sql::all("SELECT " + kColumns + " FROM invoice_templates WHERE portfolio_id = ? ORDER BY id",
                  {portfolioId}))
        out.append(toJson(v.toObject()));
    return out;
}

QJsonObject get(qint64 portfolioId, qint64 templateId) {
    const auto row =
        sql::one("SELECT " + kColumns + " FROM invoice_templates WHERE id = ? AND portfolio_id = ?",
                 {templateId, portfolioId});
    if (!row) throw HttpError{404, "Invoice template not found", {}};
    return toJson(*row);
}

std::optional<QJsonObject> templateObject(qint64 portfolioId, qint64 templateId) {
    const QVariant json =
        sql::scalar("SELECT template_json FROM invoice_templates WHERE id = ? AND portfolio_id = ?",
                    {templateId, portfolioId});
    if (json.isNull()) return std::nullopt;
    return QJsonDocument::fromJson(json.toString().toUtf8()).object();
}

qint64 insert(qint64 portfolioId, qint64 userId, const QString& name, const QString& description,
              const QString& json) {
    const QString now = clock_text::now();
    return sql::insert(
        "INSERT INTO invoice_templates (portfolio_id, name, description, template_json, created_by, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {portfolioId, name, description, json, userId, now, now});
}

void update(qint64 portfolioId, qint64 templateId, const QJsonObject& changes) {
    QStringList sets;
    QVariantList values;
    for (const char* column : {"name", "description", "template_json"})
        if (changes.contains(column)) {
            sets << QString(column) + " = ?";
            values << changes.value(column).toString();
        }
    sets << "updated_at = ?";
    values << clock_text::now() << templateId << portfolioId;
    sql::run("UPDATE invoice_templates SET " + sets.join(", ") + " WHERE id = ? AND portfolio_id = ?",
             values);
}

void remove(qint64 portfolioId, qint64 templateId) {
    sql::run("DELETE FROM invoice_templates WHERE id = ? AND portfolio_id = ?", {templateId, portfolioId});
}

} // namespace template_records
