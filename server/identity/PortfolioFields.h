#pragma once
#include <QJsonObject>
#include <QStringList>

class Validation;

// The portfolio's editable fields and their checks.
namespace portfolio_fields {
const QStringList& editable(); // the columns a create or update may set
// Checks the fields present in body (all required ones when creating) and
// answers the values to store, websites normalised. Throws 422 on failure.
QJsonObject validated(const QJsonObject& body, bool creating);
// "" passes; a bare domain gets "https://"; answers nothing when not a web address.
std::optional<QString> normaliseWebsite(const QString& value);
} // namespace portfolio_fields
