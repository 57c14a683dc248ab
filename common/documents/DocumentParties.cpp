#include "DocumentParties.h"

namespace document_parties {
namespace {

QString text(const QJsonObject& o, const char* key) {
    return o.value(key).toString().trimmed();
}

QStringList present(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts)
        if (!t.trimmed().isEmpty()) out << t.trimmed();
    return out;
}

} // namespace

QString businessName(const QJsonObject& p) {
    const QString trading = text(p, "trading_name");
    return trading.isEmpty() ? text(p, "name") : trading;
}

QString invoiceTitle(const QJsonObject& p) {
    return text(p, "vat_number").isEmpty() ? QStringLiteral("Invoice") : QStringLiteral("Tax Invoice");
}

DocumentParty issuer(const QJsonObject& p, const QString& title) {
    const QString town = present({text(p, "address_city"), text(p, "address_postal_code")}).join(' ');
    QStringList lines =
        present({text(p, "address_street"), present({town, text(p, "address_province")}).join(", "),
                 text(p, "phone_number"), text(p, "email")});
    if (const QString vat = text(p, "vat_number"); !vat.isEmpty()) lines << "VAT No. " + vat;
    if (const QString reg = text(p, "registration_number"); !reg.isEmpty()) lines << "Reg. No. " + reg;
    return {title, businessName(p), lines, {}};
}

DocumentParty customer(const QJsonObject& c, const QString& title) {
    const QString person = present({text(c, "first_name"), text(c, "last_name")}).join(' ');
    const QString company = text(c, "company");
    const QString name = company.isEmpty() ? person : company;
    const QString town = present({text(c, "city"), text(c, "zip_code")}).join(' ');
    QStringList lines = present({company.isEmpty() ? QString() : person, text(c, "address"),
                                 present({town, text(c, "state")}).join(", "), text(c, "email")});
    if (const QString vat = text(c, "vat_number"); !vat.isEmpty()) lines << "VAT No. " + vat;
    return {title, name, lines, {}};
}

QString taxLabel(const QString& rate) {
    QString r = rate.trimmed();
    if (r.endsWith('%')) r.chop(1);
    if (r.contains('.'))
        while (r.endsWith('0') || r.endsWith('.')) {
            const bool point = r.endsWith('.');
            r.chop(1);
            if (point) break;
        }
    if (r.isEmpty()) r = "0";
    return "VAT " + r.replace('.', ',') + "%";
}

QString bankingNote(const QJsonObject& portfolio, const QString& reference) {
    const QJsonObject b = portfolio.value("banking_details").toObject();
    const auto text = [&b](const char* key) { return b.value(key).toString().trimmed(); };
    if (text("account_number").isEmpty()) return {};
    QStringList parts;
    if (!text("bank_name").isEmpty()) parts << text("bank_name");
    if (!text("account_holder").isEmpty()) parts << "Account holder " + text("account_holder");
    parts << "Account " + text("account_number") +
                 (text("account_type").isEmpty() ? QString() : " (" + text("account_type") + ")");
    if (!text("branch_code").isEmpty()) parts << "Branch code " + text("branch_code");
    if (!reference.isEmpty()) parts << "Reference " + reference;
    return "Pay by EFT: " + parts.join(QStringLiteral(" \u00b7 "));
}

} // namespace document_parties
