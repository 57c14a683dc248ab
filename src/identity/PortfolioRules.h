#pragma once
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The portfolio form's fields, options, checks and the logo address rule.
namespace portfolio_rules {
using Options = QList<QPair<QString, QString>>; // value, label, as in portfolio_options
const Options& companyTypes();
const QStringList& industries();
const Options& currencies();
const QStringList& timezones();
const QStringList& provinces();

// The 23 fields the dialogs edit.
const QStringList& formFields();
// A new portfolio's starting values.
QJsonObject creationDefaults();
// The edit form's starting values: the portfolio's, else the creation
// defaults, with the edit dialog's own colour fall-backs.
QJsonObject editValues(const QJsonObject& portfolio);
// The form fields whose value differs from the portfolio's (a field the portfolio lacks counts as changed).
QJsonObject changes(const QJsonObject& portfolio, const QJsonObject& form);

// "" passes; a bare domain gets "https://"; nothing when not a web address.
std::optional<QString> normaliseWebsite(const QString& value);
QString websiteMessage();

// The logo's address with a cache-busting "v" from logo_version, else
// updated_at (milliseconds when it reads as a date). listVariant: the list's
// and edit dialog's own rule for "/uploads/", "/avatars/", "/logos/", "/storage/".
QString logoUrl(const QJsonObject& portfolio, bool listVariant);
} // namespace portfolio_rules
