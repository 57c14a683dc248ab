// A portfolio's tax rates: a code is unique in the portfolio (ignoring case) and
// at most one rate is the default; choosing a default takes it from the others.
#include "TaxRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"

#include <QJsonArray>

namespace {

// The percentage in hundredths (15.5 → 1550): a number or numeric text from 0 to 100.
std::optional<int> percentageBp(Validation& v) {
    const auto p = v.decimal("percentage", 0, 100, 2);
    if (!p) return std::nullopt;
    qint64 units = p->units;
    for (int i = p->decimals; i < 2; ++i)
        units *= 10;
    return int(units);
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
    const qint64 id = tax_records::create(pid, {name, code, *bp, isDefault, isActive});
    return envelope::ok(QJsonObject{{"rate", tax_records::rate(pid, id)}}, "Tax rate created", 201);
}

// Changes the fields sent; an empty change answers the rate as it is.
Reply updateRate(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    if (req.body.isEmpty())
        return envelope::ok(QJsonObject{{"rate", tax_records::rate(pid, id)}}, "Tax rate updated");
    tax_records::update(pid, id, [&req](const QJsonObject& current) {
        Validation v(req.body);
        const QString name = v.has("name") ? v.required("name") : current.value("name").toString();
        const QString code = v.has("code") ? v.text("code", 50) : current.value("code").toString();
        const int bp = v.has("percentage") ? percentageBp(v).value_or(0)
                                           : qRound(current.value("percentage").toDouble() * 100);
        const bool isDefault = v.boolean("is_default").value_or(current.value("is_default").toBool());
        const bool isActive = v.boolean("is_active").value_or(current.value("is_active").toBool());
        v.check();
        return tax_records::Fields{name, code, bp, isDefault, isActive};
    });
    return envelope::ok(QJsonObject{{"rate", tax_records::rate(pid, id)}}, "Tax rate updated");
}

Reply deleteRate(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    tax_records::remove(pid, id);
    return envelope::ok(QJsonObject{{"id", id}}, "Tax rate deleted");
}

} // namespace

void registerTaxRoutes(Router& router) {
    const QString base = "/portfolios/:pid/tax/rates";
    router.add("GET", base, Access::portfolio("settingscontroller.gettaxsettings"), [](Request& req) {
        const QJsonArray rates = tax_records::all(req.membership.portfolioId);
        return envelope::ok(QJsonObject{{"items", rates}, {"rates", rates}});
    });
    router.add("POST", base, Access::portfolio("settingscontroller.updatetaxsettings"), createRate);
    router.add("PATCH", base + "/:id", Access::portfolio("settingscontroller.updatetaxsettings"), updateRate);
    router.add("DELETE", base + "/:id", Access::portfolio("settingscontroller.updatetaxsettings"),
               deleteRate);
}
