#pragma once
#include <QJsonObject>
#include <QString>
#include <optional>

// Saved invoice templates: the SQL and the record shape.
namespace template_records {

// A template's JSON text may be at most this long.
constexpr qsizetype kMaxTemplateBytes = 256 * 1024;

QJsonObject
toJson(const QJsonObject& row); // id, name, description, template_json (text) and template (object)
QJsonArray list(qint64 portfolioId);
QJsonObject get(qint64 portfolioId, qint64 templateId); // 404 when not in the portfolio
// The stored template as an object; nothing when the template is not in the portfolio.
std::optional<QJsonObject> templateObject(qint64 portfolioId, qint64 templateId);
qint64 insert(qint64 portfolioId, qint64 userId, const QString& name, const QString& description,
              const QString& json);
void update(qint64 portfolioId, qint64 templateId, const QJsonObject& changes);
void remove(qint64 portfolioId, qint64 templateId);

} // namespace template_records
