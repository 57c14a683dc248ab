// A portfolio's services catalogue: products (paged, searchable), created, changed,
// archived and restored, deleted.
#include "ProductRecords.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/RecordRoutes.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

const QHash<QString, QString>& sortOrders() {
    static const QHash<QString, QString> orders = {{"created_at DESC", "p.created_at DESC, p.id DESC"},
                                                   {"created_at ASC", "p.created_at ASC, p.id ASC"},
                                                   {"name ASC", "LOWER(p.name) ASC, p.id ASC"},
                                                   {"usage_count DESC", "usage_count DESC, p.id DESC"}};
    return orders;
}

Reply listProducts(Request& req) {
    ListQuery list(req, ListSpec{product_records::columns(),
                                 product_records::tables(),
                                 {"p.name", "p.description", "p.sku", "c.name"},
                                 sortOrders(),
                                 "created_at DESC",
                                 20,
                                 100,
                                 {},
                                 {}});
    list.where("p.portfolio_id = ?", {req.membership.portfolioId});
    const QString status = req.queryValue("status");
    if (status == "active" || status == "inactive")
        list.where("p.is_active = ?", {status == "active" ? 1 : 0});
    else if (!status.isEmpty())
        throw validationError({{"status", QJsonArray{"The status must be active or inactive."}}});
    list.oneOf("billing_type", "p.billing_type", {"one_off", "recurring"});
    list.exact("category_id", "p.category_id");
    const ListQuery::Page page = list.run(product_records::json);
    return envelope::ok(QJsonObject{{"products", page.rows}, {"pagination", page.pagination()}});
}

Reply showProduct(Request& req) {
    return envelope::ok(
        QJsonObject{{"product", product_records::product(req.membership.portfolioId, req.idParam("id"))}});
}

Reply createProduct(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    sql::Transaction tx;
    const qint64 id = product_records::save(pid, req.body);
    tx.commit();
    return envelope::ok(QJsonObject{{"product", product_records::product(pid, id)}}, "Product created", 201);
}

// PATCH and PUT change the fields sent; PUT {"is_active": 0} archives, {"is_active": 1} restores.
Reply updateProduct(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    sql::Transaction tx;
    const qint64 id = product_records::save(pid, req.body, product_records::product(pid, req.idParam("id")));
    tx.commit();
    return envelope::ok(QJsonObject{{"product", product_records::product(pid, id)}},
                        "Product updated successfully");
}

// Lines that used the product keep their own description and price; only the link goes.
Reply deleteProduct(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    product_records::product(pid, id);
    sql::run("DELETE FROM products WHERE id = ? AND portfolio_id = ?", {id, pid});
    return envelope::ok(QJsonObject{{"id", id}}, "Product deleted successfully");
}

} // namespace

void registerProductRoutes(Router& router) {
    const QString base = "/portfolios/:pid/products";
    addRecordRoutes(router, {base, "productcontroller", "id", listProducts, createProduct, showProduct,
                             updateProduct, deleteProduct});
}
