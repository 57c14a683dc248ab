#include "TaxRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

namespace tax_records {
namespace {

const QString kSelect = QStringLiteral("SELECT id, portfolio_id, name, code, percentage_bp, is_default, "
                                       "is_active, created_at, updated_at FROM tax_rates ");

QJsonObject rateJson(const QJsonObject& row) {
    QJsonObject r = row;
    r.insert("percentage", r.take("percentage_bp").toInteger() / 100.0);
    r.insert("is_default", r.value("is_default").toInteger() != 0);
    r.insert("is_active", r.value("is_active").toInteger() != 0);
    return r;
}

// A code in use by another rate of the portfolio is refused, as the unique index would.
void checkCode(qint64 pid, const QString& code, qint64 exceptId) {
    if (code.isEmpty()) return;
    if (sql::scalar("SELECT id FROM tax_rates WHERE portfolio_id = ? AND LOWER(code) = LOWER(?) AND id <> ?",
                    {pid, code, exceptId})
            .isValid()) {
        const QString message = QStringLiteral("A tax rate with the code \"%1\" already exists.").arg(code);
        throw HttpError{409, message, {{"code", QJsonArray{message}}}};
    }
}

} // namespace

QJsonObject rate(qint64 pid, qint64 id) {
    const auto row = sql::one(kSelect + "WHERE id = ? AND portfolio_id = ?", {id, pid});
    if (!row) throw HttpError{404, "Tax rate not found", {}};
    return rateJson(*row);
}

QJsonArray all(qint64 pid) {
    QJsonArray rates;
    for (const QJsonValue& v : sql::all(kSelect + "WHERE portfolio_id = ? ORDER BY id", {pid}))
        rates.append(rateJson(v.toObject()));
    return rates;
}

qint64 create(qint64 pid, const Fields& f) {
    const QString now = clock_text::now();
    sql::Transaction tx;
    checkCode(pid, f.code, 0);
    if (f.isDefault)
        sql::run("UPDATE tax_rates SET is_default = 0 WHERE portfolio_id = ? AND is_default = 1", {pid});
    const qint64 id =
        sql::insert("INSERT INTO tax_rates (portfolio_id, name, code, percentage_bp, is_default, is_active, "
                    "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {pid, f.name, f.code, f.percentageBp, f.isDefault ? 1 : 0, f.isActive ? 1 : 0, now, now});
    tx.commit();
    return id;
}

void update(qint64 pid, qint64 id, const std::function<Fields(const QJsonObject& current)>& change) {
    sql::Transaction tx;
    const Fields f = change(rate(pid, id));
    checkCode(pid, f.code, id);
    if (f.isDefault)
        sql::run("UPDATE tax_rates SET is_default = 0 WHERE portfolio_id = ? AND is_default = 1 AND id <> ?",
                 {pid, id});
    sql::run(
        "UPDATE tax_rates SET name = ?, code = ?, percentage_bp = ?, is_default = ?, is_active = ?, "
        "updated_at = ? WHERE id = ?",
        {f.name, f.code, f.percentageBp, f.isDefault ? 1 : 0, f.isActive ? 1 : 0, clock_text::now(), id});
    tx.commit();
}

void remove(qint64 pid, qint64 id) {
    rate(pid, id);
    sql::run("DELETE FROM tax_rates WHERE id = ? AND portfolio_id = ?", {id, pid});
}

void addStandardVat(qint64 portfolioId) {
    const QString now = clock_text::now();
    sql::run(
        "INSERT INTO tax_rates (portfolio_id, name, code, percentage_bp, is_default, is_active, created_at, "
        "updated_at) VALUES (?, 'VAT', 'VAT', 1500, 1, 1, ?, ?)",
        {portfolioId, now, now});
}

} // namespace tax_records
