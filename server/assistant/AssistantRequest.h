#pragma once
#include "http/Request.h"

#include <QJsonObject>
#include <QString>

// What the assistant's routes read alike from a request.
namespace assistant_request {
// The `user_id` a caller may name must be their own; another user's is 404, as if the
// conversations were not there.
void checkUser(const Request& req);
// The `context` object (none is an empty one), refused with 422 when it is not an object or too big.
QJsonObject context(const Request& req);
// The portfolio's name as shown (its trading name, else its name) and its industry.
struct Portfolio {
    QString name;
    QString industry;
};
Portfolio portfolio(qint64 portfolioId);
} // namespace assistant_request
