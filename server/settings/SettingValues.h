#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A portfolio's setting values: what the registry defines, with what the portfolio changed.
namespace settings {

// The value of one setting (its default when never changed). Modules read their settings here.
QJsonValue value(qint64 portfolioId, const QString& key);
// A category's values, every defined key present.
QJsonObject read(qint64 portfolioId, const QString& category);
// Every category's values, as the export carries them.
QJsonObject exportAll(qint64 portfolioId);

// Checks every value against its setting and applies all of them in one transaction, or none:
// a refused value throws 422 naming each refused key ("invoice.number_padding" on import). With a
// category, the keys must be of it; without one, any key of the registry. Read-only settings
// are left as they are. Answers the number of values written.
int write(qint64 portfolioId, const QString& category, const QJsonObject& values);
// An exported document ({"settings": {category: {key: value}}}), all or nothing.
int importAll(qint64 portfolioId, const QJsonObject& document);
// Back to the defaults: one category, or all when the category is empty.
void reset(qint64 portfolioId, const QString& category);

} // namespace settings
