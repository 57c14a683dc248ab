#include "CatalogueOperations.h"

#include "ServiceClient.h"

namespace {
QString products(qint64 pid) {
    return QStringLiteral("/portfolios/%1/products").arg(pid);
}
QString categories(qint64 pid) {
    return products(pid) + "/categories";
}
} // namespace

namespace catalogue_ops {

void getProducts(ServiceClient& c, qint64 pid, int page, const QUrlQuery& filters, const QString& fallback,
                 QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("page", QString::number(page));
    for (const auto& [key, value] : filters.queryItems(QUrl::FullyDecoded))
        if (!value.isEmpty()) q.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    c.request(ServiceClient::withQuery(products(pid), q), {}, ctx, Reply::reader(fallback, std::move(done)));
}
void createProduct(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request(products(pid), ServiceClient::json("POST", body), ctx,
              Reply::reader("Failed to create product", std::move(done)));
}
void updateProduct(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                   ReplyCallback done) {
    c.request(products(pid) + QStringLiteral("/%1").arg(id), ServiceClient::json("PATCH", body), ctx,
              Reply::reader("Failed to update product", std::move(done)));
}
void setProductActive(ServiceClient& c, qint64 pid, qint64 id, bool active, QObject* ctx,
                      ReplyCallback done) {
    c.request(products(pid) + QStringLiteral("/%1").arg(id),
              ServiceClient::json("PUT", {{"is_active", active ? 1 : 0}}), ctx,
              Reply::reader("Failed to update product status", std::move(done)));
}
void deleteProduct(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(products(pid) + QStringLiteral("/%1").arg(id), ServiceClient::bare("DELETE"), ctx,
              Reply::reader("Failed to delete product", std::move(done)));
}

void getCategories(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(categories(pid), {}, ctx, Reply::reader("Failed to load service groups", std::move(done)));
}
void createCategory(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request(categories(pid), ServiceClient::json("POST", body), ctx,
              Reply::reader("Failed to create category", std::move(done)));
}
void updateCategory(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                    ReplyCallback done) {
    c.request(categories(pid) + QStringLiteral("/%1").arg(id), ServiceClient::json("PATCH", body), ctx,
              Reply::reader("Failed to update category", std::move(done)));
}
void deleteCategory(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(categories(pid) + QStringLiteral("/%1").arg(id), ServiceClient::bare("DELETE"), ctx,
              Reply::reader("Failed to delete category", std::move(done)));
}

void getHostingManagerServicePlans(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/hosting-manager/service-plans", {}, ctx,
              Reply::reader("Failed to load service plans", std::move(done)));
}
void linkHostingManagerServicePlan(ServiceClient& c, qint64 pid, qint64 planId, qint64 productId,
                                   QObject* ctx, ReplyCallback done) {
    c.request("/hosting-manager/service-plans/link-service",
              ServiceClient::json(
                  "POST", {{"portfolio_id", pid}, {"service_plan_id", planId}, {"product_id", productId}}),
              ctx, Reply::reader("Failed to link service plan", std::move(done)));
}

} // namespace catalogue_ops
