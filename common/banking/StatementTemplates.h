#pragma once
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A bank's statement layout: for each field, the header names its export uses (any case, the
// first found wins). The header row is found by these names wherever it stands, because real
// exports put account details above it (six lines in one bank's history, two in its business
// export). An amount comes from one signed column, or from money-in and money-out columns
// (with a fee column where the bank has one).
namespace statement {

// The fields a statement line is read into, in the order the mapping shows them.
inline const QStringList kFields = {"transaction_date", "description",      "amount",
                                    "money_in",         "money_out",        "fee",
                                    "balance",          "reference_number", "transaction_type"};

struct Template {
    QString name;
    QHash<QString, QStringList> columns; // field → header names
    QString note;                        // what the layout was built from
    bool isCustom() const { return columns.isEmpty(); }
};

// The built-in layouts, the custom one (the user maps every column) among them, in the order the
// sheet offers them.
const QList<Template>& builtIns();
const Template* builtIn(const QString& name);
inline const QString kCustom = QStringLiteral("Custom Template");

// A saved layout to and from its stored form: {name, columns: {field: [names]}, note}.
Template fromJson(const QJsonObject& json);
QJsonObject toJson(const Template& t);

} // namespace statement
