#include "ProductRecords.h"

#include "CategoryRecords.h"
#include "Money.h"
#include "Usage.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

namespace product_records {

QString columns() {
    return "p.*, c.name AS category_name, " + catalogue_usage::countSql("p") + " AS usage_count";
}
QString tables() {
    return "products p LEFT JOIN product_categories c ON c.id = p.category_id";
}

QJsonObject json(const QJsonObject& r) {
    QJsonObject p = r;
    p.insert("unit_price", Money::fromCents(p.take("unit_price_cents").toInteger()).plain());
    p.insert("is_active", p.value("is_active").toInteger() != 0 ? 1 : 0);
    p.insert("usage_count", p.value("usage_count").toInteger());
    if (p.value("sku").toString().isEmpty()) p.insert("sku", QJsonValue::Null);
    return p;
}

QJsonObject product(qint64 portfolioId, qint64 productId) {
    const auto row =
        sql::one("SELECT " + columns() + " FROM " + tables() + " WHERE p.id = ? AND p.portfolio_id = ?",
                 {productId, portfolioId});
    if (!row) throw HttpError{404, "Product not found", {}};
    return json(*row);
}

qint64 save(qint64 pid, const QJsonObject& body, const QJsonObject& current) {
    const bool creating = current.isEmpty();
    Validation v(body);
    const QString name = creating || v.has("name") ? v.required("name") : current.value("name").toString();
    const QString description = v.has("description") ? v.text("description", Validation::kLongText)
                                                     : current.value("description").toString();
    const Money price = v.money("unit_price").value_or(Money::fromJsonOrZero(current.value("unit_price")));
    QString currency = v.oneOf("currency", {"ZAR", "USD", "EUR", "GBP"});
    if (currency.isEmpty()) currency = current.value("currency").toString("ZAR");
    const QString sku = v.has("sku") ? v.text("sku", 100) : current.value("sku").toString();
    QString billingType = v.oneOf("billing_type", {"one_off", "recurring"});
    if (billingType.isEmpty()) billingType = current.value("billing_type").toString("one_off");
    // The period belongs to recurring services only; a once-off service keeps none.
    QString period = v.oneOf("billing_period", {"monthly", "yearly"});
    if (period.isEmpty()) period = current.value("billing_period").toString("monthly");
    const bool active =
        v.boolean("is_active").value_or(creating || current.value("is_active").toInteger() != 0);

    // The category: a number chooses one of the portfolio's; a name finds or makes one.
    QVariant categoryId = current.value("category_id").isDouble()
                              ? QVariant(current.value("category_id").toInteger())
                              : QVariant();
    const QJsonValue chosen = body.value("category_id");
    if (chosen.isNull() && body.contains("category_id")) {
        categoryId = QVariant();
    } else if (!chosen.isUndefined()) {
        const auto id = v.integer("category_id", 1, std::numeric_limits<qint64>::max());
        if (id &&
            !sql::scalar("SELECT id FROM product_categories WHERE id = ? AND portfolio_id = ?", {*id, pid})
                 .isValid())
            v.reject("category_id", "The selected category does not exist.");
        else if (id)
            categoryId = *id;
    }
    const QString categoryName = v.text("category");
    v.check();
    if (!body.contains("category_id") && !categoryName.isEmpty() && categoryName.toLower() != "null")
        categoryId = category_records::findOrCreate(pid, categoryName);

    const QString now = clock_text::now();
    const QVariantList values = {name,
                                 description,
                                 price.cents(),
                                 currency,
                                 sku,
                                 billingType,
                                 billingType == "recurring" ? QVariant(period) : QVariant(),
                                 active ? 1 : 0,
                                 categoryId,
                                 now};
    if (creating)
        return sql::insert(
            "INSERT INTO products (name, description, unit_price_cents, currency, sku, billing_type, "
            "billing_period, is_active, category_id, updated_at, created_at, portfolio_id) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values + QVariantList{now, pid});
    const qint64 id = current.value("id").toInteger();
    sql::run("UPDATE products SET name = ?, description = ?, unit_price_cents = ?, currency = ?, sku = ?, "
             "billing_type = ?, "
             "billing_period = ?, is_active = ?, category_id = ?, updated_at = ? WHERE id = ?",
             values + QVariantList{id});
    return id;
}

void checkLines(qint64 pid, const QJsonArray& items) {
    QJsonObject errors;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonValue service = items.at(i).toObject().value("service_id");
        if (service.isUndefined() || service.isNull()) continue;
        if (!service.isDouble() || service.toInteger() <= 0 ||
            !sql::scalar("SELECT id FROM products WHERE id = ? AND portfolio_id = ?",
                         {service.toInteger(), pid})
                 .isValid())
            errors.insert(QStringLiteral("items.%1.service_id").arg(i),
                          QJsonArray{"The selected service does not exist."});
    }
    if (!errors.isEmpty()) throw validationError(errors);
}

} // namespace product_records
