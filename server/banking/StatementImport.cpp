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

QList<statement::Line> readFile(const QByteArray& bytes, const statement::Template& layout, QString& error) {
    if (ofx::looksLikeOfx(bytes)) {
        ofx::Statement st = ofx::read(bytes);
        error = st.error;
        return st.lines;
    }
    const statement::Sheet sheet = statement::readSheet(bytes, layout);
    error = sheet.error;
    return statement::readLines(sheet, statement::mappingFor(sheet, layout));
}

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
        for (auto it = mapping.begin(); it != mapping.end(); ++it)
            mappingJson.insert(it.key(), it.value());
        columns = QJsonArray::fromStringList(sheet.columns);
        lines = statement::readLines(sheet, mapping);
    }

    // The row range the user chose (counting from 1); lines outside it are not considered.
    const int first = int(body.value("start_row").toInt(1)),
              last = int(body.value("end_row").toInt(int(lines.size())));
    lines.removeIf([first, last](const statement::Line& l) { return l.row < first || l.row > last; });
    QSet<int> insisted;
    for (const QJsonValue& row : body.value("insist").toArray())
        insisted.insert(row.toInt());
    const QString batchId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sql::Transaction tx;
    const auto stored = imported_transaction_records::storeNew(
        portfolioId, {"account:" + account.toLower(), QString(), fileName}, lines, insisted, batchId, dryRun);
    tx.commit();
    QJsonArray out;
    for (int i = 0; i < lines.size(); ++i) {
        QJsonObject json = lineJson(lines[i]);
        json.insert("already_imported", stored.alreadyImported[i]);
        if (stored.ids[i]) json.insert("id", stored.ids[i]);
        out << json;
    }
    const int valid = int(lines.size()) - stored.invalid, invalid = stored.invalid, already = stored.already,
              imported = stored.imported;
    return {{"columns", columns},   {"mapping", mappingJson},
            {"lines", out},         {"valid", valid},
            {"invalid", invalid},   {"already_imported", already},
            {"imported", imported}, {"import_batch_id", dryRun ? QString() : batchId}};
}

} // namespace statement_import
