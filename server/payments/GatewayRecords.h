#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// A portfolio's payment gateways as the service keeps them: credentials sealed
// with the server's key, answered only as a masked key and whether a
// passphrase is stored; one default gateway per portfolio.
namespace gateway_records {

// A gateway with its credentials opened, for signing a hand-over or checking a notification.
struct Gateway {
    qint64 id = 0;
    qint64 portfolioId = 0;
    QString type; // "payfast", "yoco", "ikhokha"
    QString name;
    QString merchantId;
    QString merchantKey;
    QString passphrase;
    bool active = false;
    bool testMode = false;
    bool isDefault = false;
    bool deleted = false; // kept only to check payments made through it before
};

// The portfolio's gateways as the settings screen lists them (no credential in full).
QJsonArray list(qint64 portfolioId);
// What a payer may see of a portfolio's gateways: id, type, name, active, default.
QJsonArray publicList(qint64 portfolioId);
// Creates from a request body (422 naming the fields); answers the listed form.
QJsonObject create(qint64 portfolioId, const QJsonObject& body);
// Changes only what the body carries; empty key or passphrase keep the stored ones, and
// `clear_passphrase` removes the stored passphrase. 404 when not the portfolio's.
QJsonObject update(qint64 portfolioId, qint64 gatewayId, const QJsonObject& body);
// Takes the gateway out of use and out of the lists; it is kept so that a payment made through it
// before can still be checked when its notification comes.
void remove(qint64 portfolioId, qint64 gatewayId);

// One gateway, opened, deleted ones too; none when it is not there (or not the portfolio's, when one
// is given).
std::optional<Gateway> find(qint64 gatewayId, qint64 portfolioId = 0);
// The gateway a payment goes through: the one asked for by id, else the default
// active one of the type asked for, else of any type, else the first active one.
// Refuses (422) when none is active.
Gateway choose(qint64 portfolioId, qint64 gatewayId, const QString& type);

} // namespace gateway_records
