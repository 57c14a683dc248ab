// A portfolio's tax rates: a code is unique in the portfolio (ignoring case) and
// at most one rate is the default; choosing a default takes it from the others.
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>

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

QJsonObject rate(qint64 pid, qint64 id) {
    const auto row = sql::one(kSelect + "WHERE id = ? AND portfolio_id = ?", {id, pid});
    if (!row) throw HttpError{404, "Tax rate not found", {}};
    return rateJson(*row);
}

Reply listRates(Request& req) {
    QJsonArray rates;
    for (const QJsonValue& v :
         sql::all(kSelect + "WHERE portfolio_id = ? ORDER BY id", {req.membership.portfolioId}))
        rates.append(rateJson(v.toObject()));
    return envelope::ok(QJsonObject{{"items", rates}, {"rates", rates}});
}

// The percentage in hundredths (15.5 → 1550): a number or numeric text from 0 to 100.
std::optional<int> percentageBp(Validation& v) {
    const auto p = v.decimal("percentage", 0, 100, 2);
    if (!p) return std::nullopt;
    qint64 units = p->units;
    for (int i = p->decimals; i < 2; ++i)
        units *= 10;
    return int(units);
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

Reply createRate(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    Validation v(req.body);
    // A form without its name or percentage is a malformed request (400), not a wrong value.
    QStringList missing;
    for (const char* field : {"name", "percentage"})
        if (v.text(field).isEmpty()) missing << field;
    if (!missing.isEmpty()) {
        QJsonObject errors;
        for (const QString& f : missing)
            errors.insert(f, QJsonArray{QStringLiteral("The %1 field is missing.").arg(f)});
        throw HttpError{400, "Missing fields: " + missing.join(", "), errors};
    }
    const QString name = v.required("name");
    const QString code = v.text("code", 50);
    const auto bp = percentageBp(v);
    const bool isDefault = v.boolean("is_default").value_or(false);
    const bool isActive = v.boolean("is_active").value_or(true);
    v.check();
    const QString now = clock_text::now();
    sql::Transaction tx;
    checkCode(pid, code, 0);
    if (isDefault)
        sql::run("UPDATE tax_rates SET is_default = 0 WHERE portfolio_id = ? AND is_default = 1", {pid});
    const qint64 id =
        sql::insert("INSERT INTO tax_rates (portfolio_id, name, code, percentage_bp, is_default, is_active, "
                    "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {pid, name, code, *bp, isDefault ? 1 : 0, isActive ? 1 : 0, now, now});
    tx.commit();
    return envelope::ok(QJsonObject{{"rate", rate(pid, id)}}, "Tax rate created", 201);
}

// Changes the fields sent; an empty change answers the rate as it is.
Reply updateRate(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    if (req.body.isEmpty()) return envelope::ok(QJsonObject{{"rate", rate(pid, id)}}, "Tax rate updated");
    sql::Transaction tx;
    const QJsonObject current = rate(pid, id);
    Validation v(req.body);
    const QString name = v.has("name") ? v.required("name") : current.value("name").toString();
    const QString code = v.has("code") ? v.text("code", 50) : current.value("code").toString();
    const int bp = v.has("percentage") ? percentageBp(v).value_or(0)
                                       : qRound(current.value("percentage").toDouble() * 100);
    const bool isDefault = v.boolean("is_default").value_or(current.value("is_default").toBool());
    const bool isActive = v.boolean("is_active").value_or(current.value("is_active").toBool());
    v.check();
    checkCode(pid, code, id);
    if (isDefault)
        sql::run("UPDATE tax_rates SET is_default = 0 WHERE portfolio_id = ? AND is_default = 1 AND id <> ?",
                 {pid, id});
    sql::run("UPDATE tax_rates SET name = ?, code = ?, percentage_bp = ?, is_default = ?, is_active = ?, "
             "updated_at = ? WHERE id = ?",
             {name, code, bp, isDefault ? 1 : 0, isActive ? 1 : 0, clock_text::now(), id});
    tx.commit();
    return envelope::ok(QJsonObject{{"rate", rate(pid, id)}}, "Tax rate updated");
}

Reply deleteRate(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    rate(pid, id);
    sql::run("DELETE FROM tax_rates WHERE id = ? AND portfolio_id = ?", {id, pid});
    return envelope::ok(QJsonObject{{"id", id}}, "Tax rate deleted");
}

} // namespace

void registerTaxRoutes(Router& router) {
    const QString base = "/portfolios/:pid/tax/rates";
    router.add("GET", base, Access::portfolio("settingscontroller.gettaxsettings"), listRates);
    router.add("POST", base, Access::portfolio("settingscontroller.updatetaxsettings"), createRate);
    router.add("PATCH", base + "/:id", Access::portfolio("settingscontroller.updatetaxsettings"), updateRate);
    router.add("DELETE", base + "/:id", Access::portfolio("settingscontroller.updatetaxsettings"),
               deleteRate);
}
