#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

// The employer's signatures (name, position, image) a contract is sent for signing with. The image
// is kept with a generated name; `signature_path` is the address members read it at.
namespace signature_records {

QJsonArray list(qint64 portfolioId);
QJsonObject one(qint64 portfolioId, qint64 id); // 404 when not the portfolio's
// 422 naming `name` or `signature_data_url` when refused; a default one clears the others' mark.
QJsonObject create(qint64 portfolioId, const QJsonObject& body);
void setDefault(qint64 portfolioId, qint64 id);
void remove(qint64 portfolioId, qint64 id);
struct Image {
    QByteArray bytes, type;
};
Image image(qint64 portfolioId, qint64 id); // 404 without one

} // namespace signature_records
