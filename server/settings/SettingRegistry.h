#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Every setting of a portfolio, defined once: its category, key, human label, type, default and
// what it may hold. The settings routes, the export and the import check values against these;
// modules read a setting's value through settings::value().
namespace settings {

enum class Type { Text, Integer, Boolean, Choice };

// Where a setting lives when a module keeps it in its own table: read and write go there.
struct Store {
    std::function<QJsonValue(qint64 portfolioId)> read;
    std::function<void(qint64 portfolioId, const QJsonValue& value)> write;
};

struct Setting {
    QString category;
    QString key;
    QString label;
    Type type = Type::Text;
    QJsonValue fallback;             // the default
    qint64 minimum = 0, maximum = 0; // Integer
    int maxLength = 255;             // Text
    QString pattern;                 // Text, when not empty: a whole-text regular expression
    QString patternHint;             // what the pattern asks for, in the refusal
    QStringList choices;             // Choice
    bool readOnly = false;           // computed by the service; import and save leave it alone
    std::optional<Store> store;      // kept by its module
    // A further check against the portfolio: the refusal, or an empty text when the value fits.
    std::function<QString(qint64 portfolioId, const QJsonValue& value)> fits;
};

struct Category {
    QString key;
    QString title;
    QString description;
};

const QList<Category>& categories();
const Category* category(const QString& key);
const QList<Setting>& all();
const Setting* find(const QString& key);
QList<const Setting*> of(const QString& category);

// The description of a category's settings that the editor shows: key, label, type and limits.
QJsonObject describe(const Setting& s);

} // namespace settings
