#include "PortfolioFields.h"

#include "PortfolioOptions.h"
#include "Rules.h"
#include "http/Validation.h"

#include <QDate>
#include <QRegularExpression>

namespace portfolio_fields {
namespace {
const QStringList kStatuses = {"active", "inactive"};
} // namespace

const QStringList& editable() {
    return portfolio_options::fields();
}

std::optional<QString> normaliseWebsite(const QString& value) {
    return rules::normaliseWebsite(value);
}

QJsonObject validated(const QJsonObject& body, bool creating) {
    Validation v(body);
    QJsonObject out;
    for (const QString& field : editable()) {
        if (!body.contains(field)) continue;
        out.insert(field, body.value(field).isNull() ? QString() : v.text(field));
    }
    auto requireText = [&](const char* field) {
        if ((creating || out.contains(field)) && out.value(field).toString().isEmpty())
            v.reject(field, QStringLiteral("The %1 field is required.").arg(field));
    };
    requireText("name");
    if (creating && !out.contains("trading_name")) out.insert("trading_name", out.value("name"));
    requireText("trading_name");
    auto oneOf = [&](const char* field, const QStringList& allowed) {
        if (out.contains(field) && !out.value(field).toString().isEmpty() &&
            !allowed.contains(out.value(field).toString()))
            v.reject(field, QStringLiteral("The selected %1 is invalid.").arg(field));
    };
    oneOf("company_type", portfolio_options::values(portfolio_options::companyTypes()));
    oneOf("industry", portfolio_options::industries());
    oneOf("currency", portfolio_options::values(portfolio_options::currencies()));
    oneOf("timezone", portfolio_options::timezones());
    oneOf("address_province", portfolio_options::provinces());
    if (const QString vat = out.value("vat_number").toString(); !vat.isEmpty()) {
        if (const auto digits = rules::vatNumber(vat))
            out.insert("vat_number", *digits);
        else
            v.reject("vat_number", rules::vatNumberMessage());
    }
    oneOf("status", kStatuses);
    for (const char* colour : {"color_primary", "color_secondary", "color_tertiary"})
        if (out.contains(colour) &&
            !QRegularExpression("^#[0-9A-Fa-f]{6}$").match(out.value(colour).toString()).hasMatch())
            v.reject(colour, "The colour must be # and six hexadecimal digits.");
    if (out.contains("email") && !out.value("email").toString().isEmpty() &&
        !Validation::isEmail(out.value("email").toString()))
        v.reject("email", "Please enter a valid email address");
    if (out.contains("registration_date") && !out.value("registration_date").toString().isEmpty() &&
        !QDate::fromString(out.value("registration_date").toString().left(10), "yyyy-MM-dd").isValid())
        v.reject("registration_date", "The registration date must be a date (YYYY-MM-DD).");
    if (out.contains("website_url")) {
        const auto site = normaliseWebsite(out.value("website_url").toString());
        if (!site)
            v.reject("website_url", "Please enter a valid URL, for example https://www.example.co.za");
        else
            out.insert("website_url", *site);
    }
    for (const QString& field : editable())
        if (out.value(field).toString().size() > 2000) v.reject(field, "The value is too long.");
    // empty optional fields must not end up NULL in NOT NULL columns
    for (const char* field :
         {"company_type", "industry", "currency", "timezone", "address_country", "status"})
        if (out.contains(field) && out.value(field).toString().isEmpty()) out.remove(field);
    if (out.contains("registration_date") && out.value("registration_date").toString().isEmpty())
        out.insert("registration_date", QJsonValue::Null);
    v.check();
    return out;
}

} // namespace portfolio_fields
