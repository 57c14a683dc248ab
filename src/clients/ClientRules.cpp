#include "ClientRules.h"

#include "Money.h"

#include <QDateTime>
#include <QLocale>

namespace client_rules {

QString displayName(const QJsonObject& c, const QString& labelField) {
    if (!labelField.isEmpty() && !c.value(labelField).toString().trimmed().isEmpty())
        return c.value(labelField).toString();
    for (const char* key : {"customer_name", "client_name", "company", "company_name"})
        if (!c.value(key).toString().trimmed().isEmpty()) return c.value(key).toString();
    const QString name = (c.value("first_name").toString() + ' ' + c.value("last_name").toString()).trimmed();
    if (!name.isEmpty()) return name;
    if (!c.value("email").toString().isEmpty()) return c.value("email").toString();
    return QStringLiteral("Client %1").arg(c.value("id").toVariant().toString());
}

QString shortName(const QJsonObject& c) {
    for (const char* key : {"company_name", "company"})
        if (!c.value(key).toString().trimmed().isEmpty()) return c.value(key).toString();
    return (c.value("first_name").toString() + ' ' + c.value("last_name").toString()).trimmed();
}

QString initials(const QJsonObject& c) {
    return (c.value("first_name").toString().trimmed().left(1) +
            c.value("last_name").toString().trimmed().left(1))
        .toUpper();
}

QString searchText(const QJsonObject& c) {
    QStringList parts{c.value("id").toVariant().toString(), c.value("client_id").toVariant().toString(),
                      c.value("client_number").toString(), displayName(c)};
    for (const char* key :
         {"email", "first_name", "last_name", "customer_name", "client_name", "company", "company_name"})
        parts << c.value(key).toString();
    return parts.join(' ').toLower();
}

const QList<QPair<int, QString>>& paymentTerms() {
    static const QList<QPair<int, QString>> terms = {{15, "Net 15 days"},
                                                     {30, "Net 30 days"},
                                                     {45, "Net 45 days"},
                                                     {60, "Net 60 days"},
                                                     {90, "Net 90 days"}};
    return terms;
}

const QStringList& formFields() {
    static const QStringList f = {"first_name",    "last_name", "email",     "phone",    "company",
                                  "address",       "city",      "state",     "zip_code", "country",
                                  "payment_terms", "notes",     "vat_number"};
    return f;
}

QJsonObject entryDefaults() {
    QJsonObject d;
    for (const QString& f : formFields())
        d.insert(f, "");
    d.insert("country", "South Africa");
    d.insert("payment_terms", 30);
    return d;
}

QJsonObject editValues(const QJsonObject& c) {
    QJsonObject form = entryDefaults();
    for (const QString& f : formFields())
        if (c.contains(f) && !c.value(f).isNull()) form.insert(f, c.value(f));
    if (form.value("company").toString().isEmpty())
        form.insert("company", c.value("company_name").toString());
    if (form.value("email").toString().isEmpty()) form.insert("email", c.value("contact_email").toString());
    if (form.value("phone").toString().isEmpty())
        form.insert("phone", c.value("phone_number").toString(c.value("contact_phone").toString()));
    if (form.value("country").toString().isEmpty()) form.insert("country", "South Africa");
    const int terms = form.value("payment_terms").toVariant().toInt();
    form.insert("payment_terms", terms > 0 ? terms : 30);
    return form;
}

QString quoteNumber(const QJsonObject& q, qint64 portfolioId) {
    for (const char* key : {"quote_number", "number"})
        if (!q.value(key).toVariant().toString().isEmpty()) return q.value(key).toVariant().toString();
    return QStringLiteral("Q%1-%2").arg(portfolioId).arg(q.value("id").toInteger(), 4, 10, QChar('0'));
}

QString portfolioCurrency(const QJsonObject& portfolio) {
    const QString fromSettings = portfolio.value("settings").toObject().value("currency").toString();
    if (!fromSettings.isEmpty()) return fromSettings.toUpper();
    const QString own = portfolio.value("currency").toString();
    return own.isEmpty() ? QStringLiteral("ZAR") : own.toUpper();
}

QString displayDate(const QString& raw, bool withTime) {
    QString text = raw.trimmed();
    if (text.isEmpty()) return QStringLiteral("—");
    if (text.contains(' ') && !text.contains('T')) text.replace(text.indexOf(' '), 1, 'T');
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid()) {
        const QDate d = QDate::fromString(text.left(10), "yyyy-MM-dd");
        if (!d.isValid() || text.size() > 10) return raw;
        return QLocale::system().toString(d, "d MMM yyyy");
    }
    return QLocale::system().toString(t.toLocalTime(), withTime ? "d MMM yyyy, HH:mm" : "d MMM yyyy");
}

QString valueText(const QJsonValue& v) {
    return v.isUndefined() || v.isNull() ? QString() : v.toVariant().toString();
}

bool matches(const QJsonObject& row, const QStringList& keys, const QString& needle) {
    const QString n = needle.trimmed();
    if (n.isEmpty()) return true;
    for (const QString& k : keys)
        if (valueText(row.value(k)).contains(n, Qt::CaseInsensitive)) return true;
    return false;
}

QString amountText(const QJsonValue& value, const QString& currency) {
    if (value.isUndefined() || value.isNull()) return QStringLiteral("-");
    return Money::fromJsonOrZero(value).display(currency);
}

QString statusTone(const QString& status) {
    const QString s = status.toLower();
    if (s == "paid" || s == "active" || s == "accepted") return "good";
    if (s == "overdue" || s == "unpaid" || s == "failed" || s == "declined") return "alarm";
    if (s == "sent") return "info";
    if (s == "expired") return "warn";
    return "muted";
}

} // namespace client_rules
