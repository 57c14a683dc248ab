#include "PortfolioOptions.h"

namespace portfolio_options {

const QStringList& fields() {
    static const QStringList f = {"name",
                                  "description",
                                  "trading_name",
                                  "company_type",
                                  "industry",
                                  "registration_number",
                                  "tax_number",
                                  "vat_number",
                                  "registration_date",
                                  "phone_number",
                                  "email",
                                  "website_url",
                                  "address_street",
                                  "address_city",
                                  "address_province",
                                  "address_postal_code",
                                  "address_country",
                                  "currency",
                                  "timezone",
                                  "color_primary",
                                  "color_secondary",
                                  "color_tertiary",
                                  "status",
                                  "notes"};
    return f;
}

const Options& companyTypes() {
    static const Options o = {{"private_company", "Private Company"},
                              {"public_company", "Public Company"},
                              {"close_corporation", "Close Corporation"},
                              {"sole_proprietorship", "Sole Proprietorship"},
                              {"partnership", "Partnership"},
                              {"npc", "Non-Profit Company"},
                              {"other", "Other"}};
    return o;
}

const QStringList& industries() {
    static const QStringList l = {
        "Technology",  "Finance",   "Healthcare",  "Manufacturing",         "Retail", "Construction",
        "Agriculture", "Education", "Hospitality", "Professional Services", "Other"};
    return l;
}

const Options& currencies() {
    static const Options o = {{"ZAR", "South African Rand (ZAR)"},
                              {"USD", "US Dollar (USD)"},
                              {"EUR", "Euro (EUR)"},
                              {"GBP", "British Pound (GBP)"}};
    return o;
}

const QStringList& timezones() {
    static const QStringList l = {"Africa/Johannesburg", "Africa/Cape_Town", "UTC"};
    return l;
}

const QStringList& provinces() {
    static const QStringList l = {"Eastern Cape", "Free State",    "Gauteng",    "KwaZulu-Natal", "Limpopo",
                                  "Mpumalanga",   "Northern Cape", "North West", "Western Cape"};
    return l;
}

QStringList values(const Options& options) {
    QStringList v;
    for (const auto& [value, label] : options)
        v << value;
    return v;
}

} // namespace portfolio_options
