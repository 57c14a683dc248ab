#include "GatewaySettings.h"

#include "GatewayRecords.h"
#include "core/Clock.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonDocument>

namespace gateway_settings {
namespace {

QJsonObject stored(qint64 portfolioId) {
    const QVariant text =
        sql::scalar("SELECT settings FROM payment_gateway_settings WHERE portfolio_id = ?", {portfolioId});
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

} // namespace

bool onlinePaymentsEnabled(qint64 portfolioId) {
    return stored(portfolioId).value("online_payments_enabled").toBool(true);
}

QJsonObject read(qint64 portfolioId) {
    const auto byDefault =
        sql::one("SELECT id FROM payment_gateways WHERE portfolio_id = ? AND is_default = 1 AND "
                 "deleted_at IS NULL",
                 {portfolioId});
    return QJsonObject{{"online_payments_enabled", onlinePaymentsEnabled(portfolioId)},
                       {"default_gateway_id", byDefault ? byDefault->value("id") : QJsonValue()}};
}

QJsonObject write(qint64 portfolioId, const QJsonObject& body) {
    Validation v(body);
    const auto enabled = v.boolean("online_payments_enabled");
    const auto gatewayId = v.integer("default_gateway_id", 1, std::numeric_limits<qint64>::max());
    v.check();
    if (gatewayId) gateway_records::update(portfolioId, *gatewayId, QJsonObject{{"is_default", true}});
    if (enabled) {
        QJsonObject settings = stored(portfolioId);
        settings.insert("online_payments_enabled", *enabled);
        const QString text = QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact));
        sql::Transaction tx;
        if (sql::run(
                "UPDATE payment_gateway_settings SET settings = ?, updated_at = ? WHERE portfolio_id = ?",
                {text, clock_text::now(), portfolioId})
                .numRowsAffected() == 0)
            sql::run(
                "INSERT INTO payment_gateway_settings (portfolio_id, settings, updated_at) VALUES (?, ?, ?)",
                {portfolioId, text, clock_text::now()});
        tx.commit();
    }
    return read(portfolioId);
}

} // namespace gateway_settings
