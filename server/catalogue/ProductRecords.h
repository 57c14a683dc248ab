#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class Validation;

// Products (the program's services) of a portfolio: the stored row shaped as the
// program reads it, and the fields a create or change may carry.
namespace product_records {

// What a product is read with (alias p): the columns, its category's name and
// usage_count included, and the tables.
QString columns();
QString tables();
// A row read with columns() as the program reads it: unit_price as "1234.50", is_active 1 or 0.
QJsonObject json(const QJsonObject& row);
// The product, or 404 when it is not the portfolio's.
QJsonObject product(qint64 portfolioId, qint64 productId);

// Reads a create (current empty) or a change (only the fields sent) and writes it,
// inside the caller's transaction; answers the product's id. 422 names the fields.
qint64 save(qint64 portfolioId, const QJsonObject& body, const QJsonObject& current = {});

// Refuses (422, "items.{n}.service_id") lines naming a service that is not the portfolio's.
void checkLines(qint64 portfolioId, const QJsonArray& items);

} // namespace product_records
