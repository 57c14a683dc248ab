#include "StatementTemplates.h"

#include <QJsonArray>
#include <QJsonObject>

namespace statement {

const QList<Template>& builtIns() {
    static const QList<Template> all = {
        {"FNB Business Account",
         {{"transaction_date", {"Date", "Transaction Date"}},
          {"description", {"Description", "Details"}},
          {"amount", {"Amount"}},
          {"balance", {"Balance"}},
          {"reference_number", {"Reference", "Reference Number"}}},
         "Transaction history export: the account details above the header are skipped, dates "
         "yyyy/MM/dd, one signed amount."},
        {"Standard Bank Business",
         {{"transaction_date", {"Transaction Date", "Date"}},
          {"description", {"Narrative", "Description"}},
          {"amount", {"Transaction Amount", "Amount"}},
          {"balance", {"Balance"}},
          {"reference_number", {"Reference Number", "Reference"}}},
         "Built from the bank's documented columns; no sample export was at hand. The bank also "
         "offers OFX, which reads without a layout."},
        {"ABSA Business",
         {{"transaction_date", {"Date", "Transaction Date"}},
          {"description", {"Description", "Details"}},
          {"amount", {"Amount", "Debit/Credit"}},
          {"balance", {"Balance"}},
          {"reference_number", {"Ref", "Reference"}}},
         "Header on the first line, dates yyyyMMdd, one signed amount."},
        {"Nedbank Business",
         {{"transaction_date", {"Trans Date", "Transaction Date", "Date"}},
          {"description", {"Description", "Narrative"}},
          {"amount", {"Amount"}},
          {"balance", {"Balance"}},
          {"reference_number", {"Reference", "Reference Number"}}},
         "Built from the bank's documented columns; no sample export was at hand. The bank also "
         "offers OFX, which reads without a layout."},
        {kCustom, {}, "Map each column yourself."},
        {"Capitec Business",
         {{"transaction_date", {"Transaction Date", "Date", "Posting Date"}},
          {"description", {"Description", "Original Description"}},
          {"amount", {"Amount", "Money Out/In"}},
          {"money_in", {"Credit Amount", "Money In"}},
          {"money_out", {"Debit Amount", "Money Out"}},
          {"fee", {"Fee", "Fees"}},
          {"balance", {"Balance"}},
          {"reference_number", {"Your reference", "Reference"}}},
         "A leading sep= line is skipped; debit and credit columns (dd/MM/yyyy) or the newer money "
         "in, money out and fee columns (yyyy-MM-dd)."},
    };
    return all;
}

const Template* builtIn(const QString& name) {
    for (const Template& t : builtIns())
        if (t.name == name) return &t;
    return nullptr;
}

Template fromJson(const QJsonObject& json) {
    Template t{json.value("name").toString().trimmed(), {}, json.value("note").toString()};
    const QJsonObject columns = json.value("columns").toObject();
    for (const QString& field : kFields) {
        QStringList names;
        for (const QJsonValue& v : columns.value(field).toArray())
            if (!v.toString().trimmed().isEmpty()) names << v.toString().trimmed();
        if (!names.isEmpty()) t.columns.insert(field, names);
    }
    return t;
}

QJsonObject toJson(const Template& t) {
    QJsonObject columns;
    for (const QString& field : kFields)
        if (t.columns.contains(field))
            columns.insert(field, QJsonArray::fromStringList(t.columns.value(field)));
    return {{"name", t.name}, {"columns", columns}, {"note", t.note}};
}

} // namespace statement
