/*
 * Supplies the portfolio form with its choices, starting values and change detection, and builds
 * logo addresses. The dialog fills itself from creationDefaults() or editValues() and passes an
 * edited form through changes() before saving. formFields() drives all three, so a field missing
 * from it is not compared or sent as a change. The functions keep no state of their own.
 */
#include "PortfolioRules.h"

#include "PortfolioOptions.h"
#include "Rules.h"
#include "core/Config.h"
#include "core/Formats.h"
#include "core/PublicFiles.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

namespace portfolio_rules {

const Options& companyTypes() {
    return portfolio_options::companyTypes();
}
const QStringList& industries() {
    return portfolio_options::industries();
}
const Options& currencies() {
    return portfolio_options::currencies();
}
const QStringList& timezones() {
    return portfolio_options::timezones();
}
const QStringList& provinces() {
    return portfolio_options::provinces();
}
const QStringList& formFields() {
    return portfolio_options::fields();
}

QJsonObject creationDefaults() {
    QJsonObject d;
    // Each field gets an empty string first, so the form has a value even where no default
    // follows.
    for (const QString& f : formFields())
        d.insert(f, "");
    d.insert("company_type", "private_company");
    d.insert("address_country", "South Africa");
    d.insert("currency", "ZAR");
    d.insert("timezone", "Africa/Johannesburg");
    d.insert("color_primary", "#1b4c76");
    d.insert("color_secondary", "#d9eb94");
    d.insert("color_tertiary", "#1b4c76");
    d.insert("status", "active");
    d.insert("registration_date", formats::today());
    return d;
}

// Values are layered: defaults, then currency and timezone from the settings, then the portfolio's
// own non-empty strings. A settings timezone therefore replaces the default but gives way to one
// stored on the portfolio for a listed field.
QJsonObject editValues(const QJsonObject& portfolio) {
    QJsonObject form = creationDefaults();
    form.insert("color_primary", "#0073EA");
    form.insert("color_secondary", "#C5C7D0");
    form.insert("color_tertiary", "#00C875");
    const QJsonObject settings = portfolio.value("settings").toObject();
    for (const char* key : {"currency", "timezone"})
        if (!settings.value(key).toString().isEmpty()) form.insert(key, settings.value(key));
    // Drops today's date, which suits only a new portfolio; a missing date must not look like a
    // stored one.
    form.insert("registration_date", "");
    for (const QString& f : formFields()) {
        const QJsonValue v = portfolio.value(f);
        // Cuts a timestamp to its date: "2023-05-01T00:00:00Z" becomes "2023-05-01".
        if (v.isString() && !v.toString().isEmpty())
            form.insert(f, f == "registration_date" ? v.toString().left(10) : v.toString());
    }
    return form;
}

// Compares as text, so the number 8001 equals "8001" and null equals an empty string. A field
// absent from the portfolio counts as changed even when the form leaves it empty.
QJsonObject changes(const QJsonObject& portfolio, const QJsonObject& form) {
    QJsonObject changed;
    for (const QString& f : formFields()) {
        const QJsonValue now = form.value(f);
        if (!portfolio.contains(f) || portfolio.value(f).toVariant().toString() != now.toVariant().toString())
            changed.insert(f, now);
    }
    return changed;
}

std::optional<QString> normaliseWebsite(const QString& value) {
    return rules::normaliseWebsite(value);
}

QString websiteMessage() {
    return "Please enter a valid URL format, for example https://www.yourbusiness.co.za";
}

QString logoUrl(const QJsonObject& portfolio, bool listVariant) {
    QString stored = portfolio.value("logo_url").toString().trimmed();
    // Turns escaped slashes into plain ones, so "\/logos\/a.png" becomes "/logos/a.png" before the
    // prefix tests.
    stored.replace("\\/", "/");
    if (stored.isEmpty()) return {};
    QString url;
    const bool absolute = stored.startsWith("http://", Qt::CaseInsensitive) ||
                          stored.startsWith("https://", Qt::CaseInsensitive);
    if (listVariant && !absolute) {
        QString path = stored.startsWith('/') ? stored : '/' + stored;
        // "uploads/a.png" becomes "/public/uploads/a.png". After that no other prefix matches, so
        // "/public" is added at most once.
        for (const char* prefix : {"/uploads/", "/avatars/", "/logos/", "/storage/"})
            if (path.startsWith(prefix)) path = "/public" + path;
        url = config::apiBaseUrl() + path;
    } else {
        url = publicFileUrl(stored);
    }
    // The logo's own version wins over the portfolio's update time; with neither, the address is
    // returned without a version.
    QString version = portfolio.value("logo_version").toString();
    if (version.isEmpty()) version = portfolio.value("updated_at").toString();
    if (version.isEmpty()) return url;
    QDateTime t = QDateTime::fromString(version, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(version, Qt::ISODate);
    // A readable time becomes milliseconds, so "1970-01-01T00:00:01Z" gives "v=1000"; other text
    // is used as it is, percent-encoded below.
    const QString v = t.isValid() ? QString::number(t.toMSecsSinceEpoch()) : version;
    return url + (url.contains('?') ? "&v=" : "?v=") + QString::fromLatin1(QUrl::toPercentEncoding(v));
}

} // namespace portfolio_rules
