#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Policy and contract templates of a portfolio. A portfolio is given the built-in templates the
// first time it lists them; bodies are cleaned by the HTML allow-list before they are stored.
namespace hr_template_records {
constexpr int kBodyLimit = 200000;

QJsonArray list(qint64 portfolioId, const QString& kind);
QJsonObject one(qint64 portfolioId, const QString& kind, qint64 id); // 404 when not the portfolio's
QJsonObject create(qint64 portfolioId, const QString& kind, const QJsonObject& body);
QJsonObject update(qint64 portfolioId, const QString& kind, qint64 id, const QJsonObject& body);
void remove(qint64 portfolioId, const QString& kind, qint64 id);
} // namespace hr_template_records
