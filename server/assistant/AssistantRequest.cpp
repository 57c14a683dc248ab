#include "AssistantRequest.h"

#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace assistant_request {
namespace {
constexpr int kContextBytes = 256 * 1024;
}

void checkUser(const Request& req) {
    QString named = req.queryValue("user_id");
    if (named.isEmpty()) {
        const QJsonValue v = req.body.value("user_id");
        named = v.isDouble() ? QString::number(v.toInteger()) : v.toString();
    }
    if (!named.isEmpty() && named != QString::number(req.caller.id))
        throw HttpError{404, "Conversation not found", {}};
}

QJsonObject context(const Request& req) {
    const QJsonValue v = req.body.value("context");
    if (v.isUndefined() || v.isNull()) return {};
    if (!v.isObject()) throw validationError({{"context", QJsonArray{"The context must be an object."}}});
    if (QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).size() > kContextBytes)
        throw validationError({{"context", QJsonArray{"The context is too large."}}});
    return v.toObject();
}

Portfolio portfolio(qint64 portfolioId) {
    const auto row =
        sql::one("SELECT name, trading_name, industry FROM portfolios WHERE id = ?", {portfolioId});
    if (!row) throw HttpError{404, "Portfolio not found", {}};
    const QString trading = row->value("trading_name").toString().trimmed();
    return {trading.isEmpty() ? row->value("name").toString() : trading, row->value("industry").toString()};
}
} // namespace assistant_request
