#include "PayRules.h"

#include <QRegularExpression>

namespace pay_rules {

QString normaliseAmount(const QString& text) {
    QString cleaned;
    bool point = false;
    for (const QChar c : text) {
        if (c == ',' || c.isSpace()) continue;
        if (c == '.') {
            if (!point) cleaned += c;
            point = true;
            continue;
        }
        cleaned += c;
    }
    static const QRegularExpression number(QStringLiteral("^-?(\\d*)(?:\\.(\\d*))?$"));
    const auto m = number.match(cleaned);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) return {};
    const bool negative = cleaned.startsWith('-');
    QString whole = m.captured(1).isEmpty() ? QStringLiteral("0") : m.captured(1);
    QString fraction = m.captured(2) + "00";
    qint64 cents = 0;
    bool ok = whole.size() <= 15;
    if (ok) cents = whole.toLongLong(&ok) * 100 + fraction.left(2).toLongLong();
    if (!ok) return {};
    if (fraction.size() > 4 && fraction.at(2) >= '5') ++cents; // half-up on the third decimal
    return QStringLiteral("%1%2.%3")
        .arg(negative ? "-" : "")
        .arg(cents / 100)
        .arg(cents % 100, 2, 10, QChar('0'));
}

bool payableAmount(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\d+\\.\\d{2}$"));
    return form.match(text).hasMatch() && text.toDouble() > 0;
}

int preselected(const QJsonArray& gateways) {
    for (int i = 0; i < gateways.size(); ++i)
        if (gateways[i].toObject().value("is_default").toBool()) return i;
    for (int i = 0; i < gateways.size(); ++i)
        if (gateways[i].toObject().value("is_active").toBool()) return i;
    return gateways.isEmpty() ? -1 : 0;
}

QString returnState(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (QStringList{"complete", "completed", "success", "successful", "paid"}.contains(s)) return "complete";
    if (QStringList{"cancel", "cancelled", "canceled", "failed"}.contains(s)) return "cancelled";
    return {};
}

QString statusText(const QString& status) {
    const QString s = status.trimmed();
    if (s.isEmpty()) return "Pending";
    if (QStringList{"paid", "complete", "settled"}.contains(s.toLower())) return "Paid";
    return s.left(1).toUpper() + s.mid(1);
}

QString typeName(const QString& type) {
    static const QHash<QString, QString> names = {{"payfast", "PayFast"},
                                                  {"yoco", "Yoco"},
                                                  {"ikhokha", "iKhokha"},
                                                  {"paypal", "PayPal"},
                                                  {"stripe", "Stripe"}};
    const QString t = type.toLower();
    return names.value(t, t.left(1).toUpper() + t.mid(1));
}

QJsonObject createBody(const NewGateway& g) {
    const QString owner =
        g.portfolioName.trimmed().isEmpty() ? QStringLiteral("Gateway") : g.portfolioName.trimmed();
    QJsonObject body{{"gateway_type", g.type},
                     {"gateway_name", (owner + ' ' + g.type.left(1).toUpper() + g.type.mid(1)).trimmed()},
                     {"is_active", g.enabled},
                     {"test_mode", g.testMode},
                     {"is_default", g.isDefault}};
    if (g.type == "yoco") {
        body.insert("merchant_key", g.merchantKey.trimmed());
        return body;
    }
    body.insert("merchant_id", g.merchantId.trimmed());
    body.insert("merchant_key", g.merchantKey.trimmed());
    if (g.type == "payfast" && !g.passphrase.trimmed().isEmpty())
        body.insert("passphrase", g.passphrase.trimmed());
    return body;
}

QJsonObject updateBody(const GatewayEdit& e) {
    QJsonObject body{{"gateway_name", e.name.trimmed()},
                     {"test_mode", e.testMode},
                     {"is_active", e.active},
                     {"is_default", e.isDefault}};
    const bool withId = e.type != "yoco", withPassphrase = e.type == "payfast";
    if (withId && !e.merchantId.trimmed().isEmpty()) body.insert("merchant_id", e.merchantId.trimmed());
    if (!e.merchantKey.trimmed().isEmpty()) body.insert("merchant_key", e.merchantKey.trimmed());
    if (withPassphrase && !e.passphrase.trimmed().isEmpty())
        body.insert("passphrase", e.passphrase.trimmed());
    else if (withPassphrase && e.clearPassphrase)
        body.insert("clear_passphrase", true);
    return body;
}

} // namespace pay_rules
