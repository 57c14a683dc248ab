// A portfolio's product categories: listed with their product counts, created,
// renamed and deleted (their products stay, without a category).
#include "CategoryRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/RecordRoutes.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

bool nameInUse(qint64 pid, const QString& name, qint64 exceptId) {
    return sql::scalar("SELECT id FROM product_categories WHERE portfolio_id = ? AND LOWER(name) = LOWER(?) "
                       "AND id <> ?",
                       {pid, name, exceptId})
        .isValid();
}

Reply listCategories(Request& req) {
    return envelope::ok(QJsonObject{{"categories", category_records::all(req.membership.portfolioId)}});
}

Reply createCategory(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    Validation v(req.body);
    const QString name = v.required("name");
    const QString description = v.text("description", Validation::kLongText);
    const bool active = v.boolean("is_active").value_or(true);
    v.check();
    sql::Transaction tx;
    if (nameInUse(pid, name, 0))
        throw HttpError{409,
                        category_records::nameTaken(name),
                        {{"name", QJsonArray{category_records::nameTaken(name)}}}};
    const QString now = clock_text::now();
    const qint64 id =
        sql::insert("INSERT INTO product_categories (portfolio_id, name, description, is_active, created_at, "
                    "updated_at) VALUES (?, ?, ?, ?, ?, ?)",
                    {pid, name, description, active ? 1 : 0, now, now});
    tx.commit();
    return envelope::ok(QJsonObject{{"category", category_records::category(pid, id)}}, "Category created",
                        201);
}

Reply updateCategory(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    sql::Transaction tx;
    const QJsonObject current = category_records::category(pid, id);
    Validation v(req.body);
    const QString name = v.has("name") ? v.required("name") : current.value("name").toString();
    const QString description = v.has("description") ? v.text("description", Validation::kLongText)
                                                     : current.value("description").toString();
    const bool active = v.boolean("is_active").value_or(current.value("is_active").toInteger() != 0);
    v.check();
    if (nameInUse(pid, name, id))
        throw HttpError{409,
                        category_records::nameTaken(name),
                        {{"name", QJsonArray{category_records::nameTaken(name)}}}};
    sql::run(
        "UPDATE product_categories SET name = ?, description = ?, is_active = ?, updated_at = ? WHERE id = ?",
        {name, description, active ? 1 : 0, clock_text::now(), id});
    tx.commit();
    return envelope::ok(QJsonObject{{"category", category_records::category(pid, id)}},
                        "Category updated successfully");
}

// Its products stay in the catalogue, ungrouped.
Reply deleteCategory(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    sql::Transaction tx;
    category_records::category(pid, id);
    sql::run("UPDATE products SET category_id = NULL WHERE category_id = ? AND portfolio_id = ?", {id, pid});
    sql::run("DELETE FROM product_categories WHERE id = ?", {id});
    tx.commit();
    return envelope::ok(QJsonObject{{"id", id}}, "Category deleted successfully");
}

} // namespace

void registerCategoryRoutes(Router& router) {
    const QString base = "/portfolios/:pid/products/categories";
    addRecordRoutes(router, {base,
                             "productcontroller",
                             "id",
                             listCategories,
                             createCategory,
                             {},
                             updateCategory,
                             deleteCategory});
}
