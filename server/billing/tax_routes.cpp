// A portfolio's tax rates.
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <cmath>

namespace {

QJsonObject rateJson(const QJsonObject& row) {
    QJsonObject r = row;
    r.insert("percentage", r.take("percentage_bp").toInteger() / 100.0);
    r.insert("is_default", r.value("is_default").toInteger() != 0);
    r.insert("is_active", r.value("is_active").toInteger() != 0);
    return r;
}

Reply listRates(Request& req) {
    QJsonArray rates;
    for (const QJsonValue& v : sql::all("SELECT id, portfolio_id, name, code, percentage_bp, is_default, is_active, created_at "
                                        "FROM tax_rates WHERE portfolio_id = ? ORDER BY id",
                                        {req.membership.portfolioId}))
        rates.append(rateJson(v.toObject()));
    return envelope::ok(QJsonObject{{"rates", rates}});
}

Reply createRate(Request& req) {
    Validation v(req.body);
    const QString name = v.required("name");
    const QJsonValue p = req.body.value("percentage");
    bool ok = p.isDouble();
    double percentage = p.toDouble();
    if (p.isString()) percentage = p.toString().toDouble(&ok);
    if (!ok || !std::isfinite(percentage) || percentage < 0 || percentage > 100)
        v.reject("percentage", "The percentage must be a number from 0 to 100.");
    v.check();
    const qint64 pid = req.membership.portfolioId;
    const bool isDefault = req.body.value("is_default").toBool() || req.body.value("is_default").toInt() == 1;
    const QString now = clock_text::now();
    sql::Transaction tx;
    if (isDefault) sql::run("UPDATE tax_rates SET is_default = 0 WHERE portfolio_id = ?", {pid});
    const qint64 id = sql::insert("INSERT INTO tax_rates (portfolio_id, name, code, percentage_bp, is_default, created_at, "
                                  "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                  {pid, name, v.text("code"), qRound64(percentage * 100), isDefault ? 1 : 0, now, now});
    tx.commit();
    const auto row = sql::one("SELECT id, portfolio_id, name, code, percentage_bp, is_default, is_active, created_at FROM "
                              "tax_rates WHERE id = ?",
                              {id});
    return envelope::ok(QJsonObject{{"rate", rateJson(*row)}}, "Tax rate created", 201);
}

} // namespace

void registerTaxRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/tax/rates", Access::portfolio("settingscontroller.gettaxsettings"), listRates);
    router.add("POST", "/portfolios/:pid/tax/rates", Access::portfolio("settingscontroller.updatetaxsettings"), createRate);
}
