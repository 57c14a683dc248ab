#pragma once
#include <QJsonObject>
#include <QString>

// Product categories (the program's service groups) of a portfolio. Names are
// unique per portfolio without regard to case.
namespace category_records {

// The category with its product_count, or 404 when it is not the portfolio's.
QJsonObject category(qint64 portfolioId, qint64 categoryId);
// Every category of the portfolio, by name.
QJsonArray all(qint64 portfolioId);
// The id of the category called `name` (any case), made now when there is none.
// Inside the caller's transaction.
qint64 findOrCreate(qint64 portfolioId, const QString& name);
// The message a second category with the same name is refused with (409).
QString nameTaken(const QString& name);

} // namespace category_records
