#pragma once
#include "Reply.h"

#include <QJsonObject>
#include <QUrlQuery>

class ServiceClient;
class QObject;

// The services catalogue: products, their categories and the hosting plans they
// link to. Each reads the reply once and hands over the payload or the error
// text (with the fallback given).
namespace catalogue_ops {
// page always; search, status, billing_type and category_id when given in `filters`.
// Products are the payload's list("products"), with `pagination`.
void getProducts(ServiceClient& c, qint64 pid, int page, const QUrlQuery& filters, const QString& fallback,
                 QObject* ctx, ReplyCallback done);
void createProduct(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done);
void updateProduct(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                   ReplyCallback done);
// Archive (false) or restore (true).
void setProductActive(ServiceClient& c, qint64 pid, qint64 id, bool active, QObject* ctx, ReplyCallback done);
void deleteProduct(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);

void getCategories(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// {name, description}
void createCategory(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done);
void updateCategory(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                    ReplyCallback done);
void deleteCategory(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);

// The plans are the payload's list("items").
void getHostingManagerServicePlans(ServiceClient& c, QObject* ctx, ReplyCallback done);
void linkHostingManagerServicePlan(ServiceClient& c, qint64 pid, qint64 planId, qint64 productId,
                                   QObject* ctx, ReplyCallback done);
} // namespace catalogue_ops
