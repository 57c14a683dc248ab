#include "ImportedTransactionRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace imported_transaction_records {

namespace {

QSet<QString> alreadyImported(qint64 portfolioId, const QString& sourceAccount, const QStringList& keys) {
    QSet<QString> found;
    // In slices, so a long statement stays within the database's limit on bound values.
    constexpr int kSlice = 500;
    for (qsizetype from = 0; from < keys.size(); from += kSlice) {
        const QStringList slice = keys.mid(from, kSlice);
        QVariantList binds{portfolioId, sourceAccount};
        for (const QString& k : slice)
            binds << k;
        const QString marks = QStringList(slice.size(), "?").join(',');
        for (const QJsonValue& row : sql::all(
                 "SELECT dedupe_key FROM imported_transactions WHERE portfolio_id = ? AND source_account = ? "
                 "AND dedupe_key IN (" +
                     marks + ")",
                 binds))
            found.insert(row.toObject().value("dedupe_key").toString());
    }
    return found;
}

qint64 insert(qint64 portfolioId, const Source& source, const statement::Line& l, const QString& key,
              const QString& batchId, const QString& now) {
    return sql::insert(
        "INSERT INTO imported_transactions (portfolio_id, source_account, dedupe_key, transaction_date, "
        "description, reference_number, transaction_type, amount_cents, balance_cents, external_id, "
        "email_address, source_file, import_batch_id, status, import_date) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)",
        {portfolioId, source.account, key, l.date.toString(Qt::ISODate), l.description.left(1000),
         l.reference.left(255), l.type.left(255), l.amount.cents(),
         l.balance ? QVariant(l.balance->cents()) : QVariant(QMetaType::fromType<qint64>()),
         l.externalId.left(255), source.emailAddress, source.fileName.left(255), batchId, now});
}

} // namespace

Stored storeNew(qint64 portfolioId, const Source& source, const QList<statement::Line>& lines,
                const QSet<int>& insisted, const QString& batchId, bool dryRun) {
    const QStringList keys = statement::duplicateKeys(lines);
    const QSet<QString> stored = alreadyImported(portfolioId, source.account, keys);
    const QString now = clock_text::now();
    Stored out;
    for (int i = 0; i < lines.size(); ++i) {
        const bool seen = stored.contains(keys[i]);
        out.alreadyImported << seen;
        out.ids << 0;
        if (!lines[i].valid()) {
            ++out.invalid;
            continue;
        }
        if (seen) ++out.already;
        if (dryRun || (seen && !insisted.contains(lines[i].row))) continue;
        // An insisted copy is kept under a key of its own import, so it is not refused as equal.
        out.ids.last() =
            insert(portfolioId, source, lines[i], seen ? keys[i] + "!" + batchId : keys[i], batchId, now);
        ++out.imported;
    }
    return out;
}

QJsonObject toJson(const QJsonObject& row) {
    const Money amount = Money::fromCents(row.value("amount_cents").toInteger());
    const bool in = !amount.isNegative();
    const Money magnitude = Money::fromCents(in ? amount.cents() : -amount.cents());
    return {{"id", row.value("id")},
            {"transaction_date", row.value("transaction_date")},
            {"description", row.value("description")},
            {"reference_number", row.value("reference_number")},
            {"transaction_type", row.value("transaction_type")},
            {"debit_amount", in ? "0.00" : magnitude.plain()},
            {"credit_amount", in ? magnitude.plain() : "0.00"},
            {"amount", amount.plain()},
            {"balance", row.value("balance_cents").isNull()
                            ? QJsonValue()
                            : QJsonValue(Money::fromCents(row.value("balance_cents").toInteger()).plain())},
            {"external_id", row.value("external_id")},
            {"email_address", row.value("email_address")},
            {"source_file", row.value("source_file")},
            {"import_batch_id", row.value("import_batch_id")},
            {"status", row.value("status")},
            {"allocated_account_id", row.value("allocated_account_id")},
            {"import_date", row.value("import_date")}};
}

QJsonObject find(qint64 portfolioId, qint64 id) {
    const auto row =
        sql::one("SELECT * FROM imported_transactions WHERE id = ? AND portfolio_id = ?", {id, portfolioId});
    if (!row) throw HttpError{404, "Imported transaction not found", {}};
    return *row;
}

void remove(qint64 portfolioId, qint64 id) {
    find(portfolioId, id);
    sql::run("DELETE FROM imported_transactions WHERE id = ? AND portfolio_id = ?", {id, portfolioId});
}

int allocate(qint64 portfolioId, const QList<qint64>& ids, qint64 accountId, const QString& notes) {
    if (!sql::one("SELECT id FROM ledger_accounts WHERE id = ? AND portfolio_id = ?",
                  {accountId, portfolioId}))
        throw HttpError{422, "Validation failed", {{"account_id", QJsonArray{"The account was not found."}}}};
    int changed = 0;
    const QString now = clock_text::now();
    for (const qint64 id : ids) {
        find(portfolioId, id);
        changed +=
            sql::run("UPDATE imported_transactions SET status = 'allocated', allocated_account_id = ?, "
                     "allocation_notes = ?, allocated_at = ? WHERE id = ? AND portfolio_id = ? "
                     "AND status = 'pending'",
                     {accountId, notes, now, id, portfolioId})
                .numRowsAffected();
    }
    return changed;
}

} // namespace imported_transaction_records
