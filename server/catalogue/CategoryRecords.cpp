#include "CategoryRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace category_records {
namespace {
const QString kSelect = QStringLiteral(
    "SELECT c.id, c.portfolio_id, c.name, c.description, c.is_active, c.created_at, c.updated_at, "
    "(SELECT COUNT(*) FROM products p WHERE p.category_id = c.id) AS product_count FROM product_categories "
    "c ");
} // namespace

QJsonObject category(qint64 portfolioId, qint64 categoryId) {
    const auto row = sql::one(kSelect + "WHERE c.id = ? AND c.portfolio_id = ?", {categoryId, portfolioId});
    if (!row) throw HttpError{404, "Category not found", {}};
    return *row;
}

QJsonArray all(qint64 portfolioId) {
    return sql::all(kSelect + "WHERE c.portfolio_id = ? ORDER BY LOWER(c.name), c.id", {portfolioId});
}

qint64 findOrCreate(qint64 portfolioId, const QString& name) {
    const QVariant id =
        sql::scalar("SELECT id FROM product_categories WHERE portfolio_id = ? AND LOWER(name) = LOWER(?)",
                    {portfolioId, name});
    if (id.isValid()) return id.toLongLong();
    const QString now = clock_text::now();
    return sql::insert(
        "INSERT INTO product_categories (portfolio_id, name, created_at, updated_at) VALUES (?, ?, ?, ?)",
        {portfolioId, name, now, now});
}

QString nameTaken(const QString& name) {
    return QStringLiteral("A category named \"%1\" already exists.").arg(name);
}

} // namespace category_records
