#pragma once
#include "service/Reply.h"

#include <QColor>
#include <QIcon>
#include <QJsonObject>
#include <QString>

// The catalogue's rules, without widgets: how a service is shown and sent, a
// group's colour, and what a tax-rate form sends.
namespace catalogue_rules {

// 1 or 0, true or false, "1": a flag as the service may send it.
bool flag(const QJsonValue& value);

// A group's colour from its name: the same name gives the same colour everywhere.
QColor groupColour(const QString& name);
// A small dot in that colour, for choices and tabs.
QIcon groupIcon(const QString& name);

// "R 1 234,50" in the service's currency (ZAR by default); "—" when the price is not a number.
QString priceText(const QJsonObject& service);
// "Recurring / monthly" or "Once-off".
QString billingText(const QJsonObject& service);
// The group's name, "Uncategorised" when it has none.
QString groupName(const QJsonObject& service);

// What the service form holds, as typed.
struct ServiceForm {
    QString name, description, price, currency = "ZAR", sku;
    bool recurring = false;
    QString period = "monthly";
    bool active = true;
    QString category; // a group's id, or the name of a new group, or empty
};
// The body sent: trimmed texts, the price read exactly (0 when unreadable), sku
// left out when empty, the period only when recurring, a numeric group as
// category_id and any other text as a new group's name ("null" ignored).
QJsonObject serviceBody(const ServiceForm& form);

// What an edited tax rate sends: only the fields that changed (an empty object when none).
QJsonObject taxRateChanges(const QJsonObject& stored, const QString& name, const QString& code,
                           const QString& percentage, bool isDefault);
// The text a refused tax-rate creation shows.
QString taxCreateError(const Reply& reply);
// "15.0%"
QString percentText(const QJsonValue& percentage);

} // namespace catalogue_rules
