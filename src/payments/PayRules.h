#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The rules of the payment screens, without widgets: amounts as the pay page
// normalises them, which gateway is chosen first, what a return status means,
// and the bodies the gateway settings send.
namespace pay_rules {

// "1,250.5" → "1250.50": commas and blanks dropped, the first "." the decimal
// point (later ones dropped), written with two decimals (half-up); "" when it is not a number.
QString normaliseAmount(const QString& text);
// One or more digits, a point and exactly two digits, above zero.
bool payableAmount(const QString& text);

// The gateway chosen when the page opens: the default one, else the first active one, else the first; -1 when
// none.
int preselected(const QJsonArray& gateways);
// What the return query says: "complete", "cancelled" or "" (from status, else payment_status, else result).
QString returnState(const QString& status);
// "Paid" for paid, complete or settled; otherwise the status with a capital; "Pending" when empty.
QString statusText(const QString& status);
// "PayFast", "Yoco", "iKhokha", "PayPal", "Stripe", else the type with a capital.
QString typeName(const QString& type);

// The body that creates a gateway from the settings panel.
struct NewGateway {
    QString type;
    QString portfolioName;
    bool enabled = true, testMode = false, isDefault = true;
    QString merchantId, merchantKey, passphrase;
};
QJsonObject createBody(const NewGateway& g);
// The body of an edit: name, switches, and each credential only when filled; a stored passphrase
// cleared only when asked (and no new one typed).
struct GatewayEdit {
    QString type, name;
    bool testMode = false, active = true, isDefault = false;
    QString merchantId, merchantKey, passphrase;
    bool clearPassphrase = false;
};
QJsonObject updateBody(const GatewayEdit& e);

} // namespace pay_rules
