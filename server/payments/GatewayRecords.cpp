#include "GatewayRecords.h"

#include "core/Clock.h"
#include "core/Sealing.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

namespace gateway_records {
namespace {

const QStringList kTypes = {"payfast", "yoco", "ikhokha"};
constexpr int kCredentialLength = 200;

QString sealed(const QString& text) {
    return text.isEmpty() ? QString() : sealing::seal(text);
}

// "••••581a": enough to tell keys apart, never enough to use one.
QString masked(const QString& key) {
    if (key.isEmpty()) return {};
    return QStringLiteral("••••") + (key.size() > 8 ? key.right(4) : QString());
}

Gateway open(const QJsonObject& r) {
    return Gateway{r.value("id").toInteger(),
                   r.value("portfolio_id").toInteger(),
                   r.value("gateway_type").toString(),
                   r.value("gateway_name").toString(),
                   r.value("merchant_id").toString(),
                   sealing::unseal(r.value("merchant_key_sealed").toString()),
                   sealing::unseal(r.value("passphrase_sealed").toString()),
                   r.value("is_active").toInteger() != 0,
                   r.value("test_mode").toInteger() != 0,
                   r.value("is_default").toInteger() != 0,
                   !r.value("deleted_at").toString().isEmpty()};
}

QJsonObject listed(const QJsonObject& r) {
    const Gateway g = open(r);
    return QJsonObject{{"id", g.id},
                       {"portfolio_id", g.portfolioId},
                       {"gateway_type", g.type},
                       {"gateway_name", g.name},
                       {"merchant_id", g.merchantId},
                       {"merchant_key_masked", masked(g.merchantKey)},
                       {"has_passphrase", !g.passphrase.isEmpty()},
                       {"is_active", g.active},
                       {"test_mode", g.testMode},
                       {"is_default", g.isDefault},
                       {"created_at", r.value("created_at")},
                       {"updated_at", r.value("updated_at")}};
}

QJsonObject stored(qint64 portfolioId, qint64 gatewayId) {
    const auto r =
        sql::one("SELECT * FROM payment_gateways WHERE id = ? AND portfolio_id = ? AND deleted_at IS NULL",
                 {gatewayId, portfolioId});
    if (!r) throw HttpError{404, "Payment gateway not found", {}};
    return *r;
}

// Which credentials each type needs.
bool needsMerchantId(const QString& type) {
    return type != "yoco";
}

} // namespace

QJsonArray list(qint64 portfolioId) {
    QJsonArray out;
    for (const QJsonValue& v :
         sql::all("SELECT * FROM payment_gateways WHERE portfolio_id = ? AND deleted_at IS NULL ORDER BY id",
                  {portfolioId}))
        out.append(listed(v.toObject()));
    return out;
}

QJsonArray publicList(qint64 portfolioId) {
    QJsonArray out;
    for (const QJsonValue& v :
         sql::all("SELECT id, gateway_type, gateway_name, is_active, is_default FROM payment_gateways "
                  "WHERE portfolio_id = ? AND deleted_at IS NULL ORDER BY id",
                  {portfolioId})) {
        const QJsonObject r = v.toObject();
        out.append(QJsonObject{{"id", r.value("id")},
                               {"gateway_type", r.value("gateway_type")},
                               {"gateway_name", r.value("gateway_name")},
                               {"is_active", r.value("is_active").toInteger() != 0},
                               {"is_default", r.value("is_default").toInteger() != 0}});
    }
    return out;
}

QJsonObject create(qint64 portfolioId, const QJsonObject& body) {
    Validation v(body);
    const QString type = v.oneOf("gateway_type", kTypes);
    if (type.isEmpty() && !v.has("gateway_type"))
        v.reject("gateway_type", "The gateway_type field is required.");
    QString name = v.text("gateway_name");
    if (name.isEmpty()) name = "Gateway";
    const QString merchantId = v.text("merchant_id", kCredentialLength);
    const QString key = v.text("merchant_key", kCredentialLength);
    const QString passphrase = v.text("passphrase", kCredentialLength);
    if (!type.isEmpty() && needsMerchantId(type) && merchantId.isEmpty())
        v.reject("merchant_id", "The merchant_id field is required.");
    if (!type.isEmpty() && key.isEmpty()) v.reject("merchant_key", "The merchant_key field is required.");
    const bool active = v.boolean("is_active").value_or(true);
    const bool testMode = v.boolean("test_mode").value_or(false);
    const bool isDefault = v.boolean("is_default").value_or(false);
    v.check();
    const QString now = clock_text::now();
    sql::Transaction tx;
    if (isDefault)
        sql::run("UPDATE payment_gateways SET is_default = 0 WHERE portfolio_id = ? AND is_default = 1",
                 {portfolioId});
    const qint64 id =
        sql::insert("INSERT INTO payment_gateways (portfolio_id, gateway_type, gateway_name, merchant_id, "
                    "merchant_key_sealed, passphrase_sealed, is_active, test_mode, is_default, created_at, "
                    "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {portfolioId, type, name, needsMerchantId(type) ? merchantId : QString(), sealed(key),
                     type == "payfast" ? sealed(passphrase) : QString(), active ? 1 : 0, testMode ? 1 : 0,
                     isDefault ? 1 : 0, now, now});
    tx.commit();
    return listed(stored(portfolioId, id));
}

QJsonObject update(qint64 portfolioId, qint64 gatewayId, const QJsonObject& body) {
    const QJsonObject current = stored(portfolioId, gatewayId);
    const QString type = current.value("gateway_type").toString();
    Validation v(body);
    QString name = current.value("gateway_name").toString();
    if (v.has("gateway_name")) {
        name = v.text("gateway_name");
        if (name.isEmpty()) v.reject("gateway_name", "The gateway_name field may not be empty.");
    }
    QString merchantId = current.value("merchant_id").toString();
    if (needsMerchantId(type) && !v.text("merchant_id", kCredentialLength).isEmpty())
        merchantId = v.text("merchant_id", kCredentialLength);
    const QString key = v.text("merchant_key", kCredentialLength);
    const QString passphrase = type == "payfast" ? v.text("passphrase", kCredentialLength) : QString();
    const bool clearPassphrase = v.boolean("clear_passphrase").value_or(false);
    if (clearPassphrase && !passphrase.isEmpty())
        v.reject("passphrase", "Give a new passphrase or clear the stored one, not both.");
    const auto active = v.boolean("is_active");
    const auto testMode = v.boolean("test_mode");
    const auto isDefault = v.boolean("is_default");
    v.check();
    sql::Transaction tx;
    if (isDefault.value_or(false))
        sql::run("UPDATE payment_gateways SET is_default = 0 WHERE portfolio_id = ? AND id <> ? AND "
                 "is_default = 1",
                 {portfolioId, gatewayId});
    sql::run("UPDATE payment_gateways SET gateway_name = ?, merchant_id = ?, merchant_key_sealed = ?, "
             "passphrase_sealed = ?, "
             "is_active = ?, test_mode = ?, is_default = ?, updated_at = ? WHERE id = ?",
             {name, merchantId, key.isEmpty() ? current.value("merchant_key_sealed").toString() : sealed(key),
              clearPassphrase        ? QString()
              : passphrase.isEmpty() ? current.value("passphrase_sealed").toString()
                                     : sealed(passphrase),
              active ? int(*active) : current.value("is_active").toInteger(),
              testMode ? int(*testMode) : current.value("test_mode").toInteger(),
              isDefault ? int(*isDefault) : current.value("is_default").toInteger(), clock_text::now(),
              gatewayId});
    tx.commit();
    return listed(stored(portfolioId, gatewayId));
}

void remove(qint64 portfolioId, qint64 gatewayId) {
    stored(portfolioId, gatewayId);
    const QString now = clock_text::now();
    sql::run("UPDATE payment_gateways SET deleted_at = ?, is_active = 0, is_default = 0, updated_at = ? "
             "WHERE id = ? AND portfolio_id = ?",
             {now, now, gatewayId, portfolioId});
}

std::optional<Gateway> find(qint64 gatewayId, qint64 portfolioId) {
    const auto r = sql::one("SELECT * FROM payment_gateways WHERE id = ?", {gatewayId});
    if (!r || (portfolioId > 0 && r->value("portfolio_id").toInteger() != portfolioId)) return std::nullopt;
    return open(*r);
}

Gateway choose(qint64 portfolioId, qint64 gatewayId, const QString& type) {
    if (gatewayId > 0) {
        const auto g = find(gatewayId, portfolioId);
        if (!g || g->deleted)
            throw validationError({{"gateway_id", QJsonArray{"The selected gateway does not exist."}}});
        if (!g->active)
            throw validationError({{"gateway_id", QJsonArray{"Selected gateway is inactive"}}},
                                  "Selected gateway is inactive");
        return *g;
    }
    const auto r = sql::one("SELECT * FROM payment_gateways WHERE portfolio_id = ? AND is_active = 1 AND "
                            "deleted_at IS NULL AND (? = '' OR gateway_type = ?) "
                            "ORDER BY is_default DESC, id LIMIT 1",
                            {portfolioId, type, type});
    if (!r) {
        const QString text = type.isEmpty()
                                 ? QStringLiteral("No payment gateway is active for this portfolio.")
                                 : QStringLiteral("No %1 gateway is active for this portfolio.").arg(type);
        throw validationError({{"gateway_type", QJsonArray{text}}}, text);
    }
    return open(*r);
}

} // namespace gateway_records
