#include "QuoteRules.h"

#include <QStringList>

namespace quote_rules {

const QList<QPair<QString, QString>>& statuses() {
    static const QList<QPair<QString, QString>> list = {{"draft", "Draft"},
                                                        {"sent", "Sent"},
                                                        {"accepted", "Accepted"},
                                                        {"declined", "Declined"},
                                                        {"expired", "Expired"}};
    return list;
}

QString statusLabel(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (s.isEmpty()) return "Draft";
    return s.left(1).toUpper() + s.mid(1);
}

QString statusTone(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (s == "sent") return "info";
    if (s == "accepted") return "good";
    if (s == "declined") return "alarm";
    if (s == "expired") return "warn";
    return "muted";
}

bool isLocked(const QJsonObject& quote) {
    const QString s = quote.value("status").toString().trimmed().toLower();
    return s == "accepted" || s == "declined";
}

QString lockNotice(const QJsonObject& quote) {
    return "This quote has been " + quote.value("status").toString().trimmed().toLower() +
           ". Editing is disabled.";
}

QString clientText(const QJsonObject& q) {
    const QJsonObject nested = q.value("client").toObject();
    QString company = q.value("client_company").toString();
    if (company.isEmpty())
        company = nested.value("company_name").toString(nested.value("company").toString());
    if (company.isEmpty() && q.value("client").isString()) company = q.value("client").toString();
    QString name = q.value("client_name").toString();
    if (name.isEmpty()) name = nested.value("name").toString(nested.value("full_name").toString());
    QString email = q.value("client_email").toString();
    if (email.isEmpty()) email = nested.value("email").toString();
    QStringList parts;
    for (const QString& p : {company, name, company.isEmpty() || name.isEmpty() ? email : QString()})
        if (!p.trimmed().isEmpty()) parts << p.trimmed();
    return parts.join(" · ");
}

const QList<QPair<DateRange, QString>>& dateRanges() {
    static const QList<QPair<DateRange, QString>> list = {
        {DateRange::AllTime, "All time"},          {DateRange::Today, "Today"},
        {DateRange::Last7Days, "Last 7 days"},     {DateRange::Last30Days, "Last 30 days"},
        {DateRange::Last3Months, "Last 3 months"}, {DateRange::Last12Months, "Last 12 months"},
        {DateRange::Custom, "Custom range"}};
    return list;
}

QDate rangeStart(DateRange range, const QDate& today) {
    switch (range) {
    case DateRange::Today:
        return today;
    case DateRange::Last7Days:
        return today.addDays(-7);
    case DateRange::Last30Days:
        return today.addMonths(-1);
    case DateRange::Last3Months:
        return today.addMonths(-3);
    case DateRange::Last12Months:
        return today.addYears(-1);
    default:
        return {};
    }
}

QJsonArray issuedBetween(const QJsonArray& quotes, const QDate& from, const QDate& to) {
    QJsonArray out;
    for (const QJsonValue& v : quotes) {
        const QDate issued =
            QDate::fromString(v.toObject().value("issue_date").toString().section('T', 0, 0), Qt::ISODate);
        if (issued.isValid() && (!from.isValid() || issued >= from) && (!to.isValid() || issued <= to))
            out.append(v);
    }
    return out;
}

} // namespace quote_rules
