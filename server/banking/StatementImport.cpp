#include "StatementImport.h"

#include "ImportedTransactionRecords.h"
#include "OfxReader.h"
#include "StatementSheet.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QSet>
#include <QUuid>

namespace statement_import {
namespace {

statement::Template layoutOf(const QJsonValue& value, Validation& v) {
    if (value.isObject()) {
        statement::Template t = statement::fromJson(value.toObject());
        if (t.name.isEmpty()) v.reject("template", "The template needs a name.");
        return t;
    }
    const statement::Template* t = statement::builtIn(value.toString());
    if (!t) {
        v.reject("template", "The template is not known.");
        return {};
    }
    return *t;
}

QJsonObject lineJson(const statement::Line& l) {
    return {{"row", l.row},
            {"line", l.line},
            {"transaction_date", l.date.isValid() ? l.date.toString(Qt::ISODate) : QString()},
            {"raw_date", l.rawDate},
            {"description", l.description},
            {"reference_number", l.reference},
            {"transaction_type", l.type},
            {"external_id", l.externalId},
            {"amount", l.amount.plain()},
            {"balance", l.balance ? QJsonValue(l.balance->plain()) : QJsonValue()},
            {"kind", l.kind()},
            {"issues", QJsonArray::fromStringList(l.issues)}};
}

} // namespace

QJsonObject run(qint64 portfolioId, const QJsonObject& body) {
    Validation v(body);
    const QString fileName = v.required("file_name");
    const QString account = v.required("account");
    const bool dryRun = v.boolean("dry_run").value_or(false);
    const QByteArray bytes = QByteArray::fromBase64(body.value("content_base64").toString().toLatin1());
    if (bytes.isEmpty()) v.reject("content_base64", "The file is empty.");
    if (bytes.size() > kMaxBytes) v.reject("content_base64", "The file is larger than 4 MB.");
    const bool isOfx = ofx::looksLikeOfx(bytes);
    const statement::Template layout = isOfx ? statement::Template{} : layoutOf(body.value("template"), v);
    v.check();

    QList<statement::Line> lines;
    QJsonObject mappingJson;
    QJsonArray columns;
    if (isOfx) {
        lines = ofx::read(bytes).lines;
    } else {
        const statement::Sheet sheet = statement::readSheet(bytes, layout);
        if (!sheet.error.isEmpty())
            throw HttpError{422, sheet.error, {{"content_base64", QJsonArray{sheet.error}}}};
        statement::Mapping mapping = statement::mappingFor(sheet, layout);
        if (body.value("mapping").isObject()) {
            mapping.clear();
            const QJsonObject chosen = body.value("mapping").toObject();
            for (auto it = chosen.begin(); it != chosen.end(); ++it) {
                const int at = it.value().toInt(-1);
                if (!statement::kFields.contains(it.key()) || at < 0 || at >= sheet.columns.size())
                    v.reject("mapping." + it.key(), "The column is not in the file.");
                else
                    mapping.insert(it.key(), at);
            }
            v.check();
        }
        for (auto it = mapping.begin(); it != mapping.end(); ++it) mappingJson.insert(it.key(), it.value());
        columns = QJsonArray::fromStringList(sheet.columns);
        lines = statement::readLines(sheet, mapping);
    }

    QSet<int> insisted;
    for (const QJsonValue& row : body.value("insist").toArray()) insisted.insert(row.toInt());
    const QString batchId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList keys = statement::duplicateKeys(lines);
    const QString sourceAccount = "account:" + account.toLower();

    sql::Transaction tx;
    const QSet<QString> stored = imported_transaction_records::alreadyImported(portfolioId, sourceAccount, keys);
    QList<statement::Line> toStore;
    QStringList storeKeys;
    QList<int> storedAt;
    QJsonArray out;
    int valid = 0, invalid = 0, already = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QJsonObject json = lineJson(lines[i]);
        const bool seen = stored.contains(keys[i]);
        json.insert("already_imported", seen);
        if (!lines[i].valid()) {
            ++invalid;
        } else {
            ++valid;
            if (seen) ++already;
            if (!seen || insisted.contains(lines[i].row)) {
                toStore << lines[i];
                // An insisted copy is kept under a key of its own import, so it is not refused as equal.
                storeKeys << (seen ? keys[i] + "!" + batchId : keys[i]);
                storedAt << int(out.size());
            }
        }
        out << json;
    }
    int imported = 0;
    if (!dryRun) {
        const QList<qint64> ids = imported_transaction_records::insert(
            portfolioId, {sourceAccount, QString(), fileName}, toStore, storeKeys, batchId);
        for (int i = 0; i < ids.size(); ++i) {
            QJsonObject json = out[storedAt[i]].toObject();
            json.insert("id", ids[i]);
            out[storedAt[i]] = json;
        }
        imported = int(ids.size());
        tx.commit();
    }
    return {{"columns", columns},           {"mapping", mappingJson}, {"lines", out},
            {"valid", valid},               {"invalid", invalid},     {"already_imported", already},
            {"imported", imported},         {"import_batch_id", dryRun ? QString() : batchId}};
}

} // namespace statement_import
