#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// How clients are named, searched and shown; free of widgets.
namespace client_rules {
// The picker's rule: the label field if given, then customer_name,
// client_name, company, company_name, first and last name, e-mail, "Client {id}".
QString displayName(const QJsonObject& client, const QString& labelField = {});
// Company name, else first and last name.
QString shortName(const QJsonObject& client);
QString initials(const QJsonObject& client);
// The text the picker searches.
QString searchText(const QJsonObject& client);
const QList<QPair<int, QString>>& paymentTerms(); // 15 "Net 15 days" …
// The client form's fields and entry defaults.
const QStringList& formFields();
QJsonObject entryDefaults();
QJsonObject editValues(const QJsonObject& client);
// A quote's number: quote_number, else number, else "Q{pid}-{id padded to four}".
QString quoteNumber(const QJsonObject& quote, qint64 portfolioId);
// The currency of a portfolio's amounts: its settings' currency, else its own, else "ZAR".
QString portfolioCurrency(const QJsonObject& portfolio);
// A back-end date or time stamp for display; raw text when unreadable, "—" when empty.
QString displayDate(const QString& text, bool withTime = false);
// A record's value as text; "" when absent or null.
QString valueText(const QJsonValue& value);
// True when any of the keys' values contains the needle, any case (always for a blank needle).
bool matches(const QJsonObject& row, const QStringList& keys, const QString& needle);
// An amount in the currency, "-" when absent.
QString amountText(const QJsonValue& value, const QString& currency);
// The tone of a status badge on the client screens: paid, active and accepted are good;
// overdue, unpaid, failed and declined alarm; sent info; expired warn; others muted.
QString statusTone(const QString& status);
} // namespace client_rules
