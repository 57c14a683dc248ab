// Financial periods of a portfolio: the financial year's dates, and a status
// ("open", "closed", "locked"); nothing is posted, edited or deleted on a date
// inside a locked period.
#include "PeriodRecords.h"
#include "http/Router.h"
#include "http/Validation.h"

#include <QDate>
#include <QJsonArray>

namespace {

const QStringList kStatuses = {"open", "closed", "locked"};

// The fields present in the body over the period's current values, checked together.
QJsonObject validated(const QJsonObject& body, QJsonObject p) {
    Validation v(body);
    for (const char* key : {"start_date", "end_date"})
        if (body.contains(key) || !p.contains(key)) {
            const QString d = v.text(key).left(10);
            if (!QDate::fromString(d, "yyyy-MM-dd").isValid())
                v.reject(key, "The date must be written YYYY-MM-DD.");
            p.insert(key, d);
        }
    const QDate start = QDate::fromString(p.value("start_date").toString(), "yyyy-MM-dd");
    const QDate end = QDate::fromString(p.value("end_date").toString(), "yyyy-MM-dd");
    if (start.isValid() && end.isValid() && (end < start || end > start.addMonths(18)))
        v.reject("end_date", "The period must end after it starts and last at most 18 months.");
    if (body.contains("year") || !p.contains("year")) {
        const int year = body.value("year").isString() ? body.value("year").toString().toInt()
                                                       : body.value("year").toInt();
        p.insert("year", year > 0 ? year : start.year());
    }
    for (const char* key : {"period_name", "financial_year_name"})
        if (body.contains(key) || !p.contains(key)) p.insert(key, v.text(key).left(100));
    if (p.value("period_name").toString().isEmpty())
        p.insert("period_name", QString::number(p.value("year").toInt()));
    if (body.contains("status") || !p.contains("status")) {
        const QString status = body.contains("status") ? v.text("status") : "open";
        if (!kStatuses.contains(status)) v.reject("status", "The status must be open, closed or locked.");
        p.insert("status", status);
    }
    v.check();
    return p;
}

// One period per financial year: posting the same year again changes it.
Reply storePeriod(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const auto [id, created] = period_records::store(pid, validated(req.body, {}));
    return envelope::ok(QJsonObject{{"period", period_records::period(pid, id)}}, "Financial period saved",
                        created ? 201 : 200);
}

Reply updatePeriod(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("fid");
    period_records::update(pid, id, validated(req.body, period_records::period(pid, id)));
    return envelope::ok(QJsonObject{{"period", period_records::period(pid, id)}}, "Financial period updated");
}

} // namespace

void registerPeriodRoutes(Router& router) {
    const Access read = Access::portfolio("bookkeepingcontroller.getfinancialperiods");
    const Access write = Access::portfolio("bookkeepingcontroller.storefinancialperiod");
    for (const QString base :
         {"/portfolios/:pid/bookkeeping/financial-periods", "/bookkeeping/financial-periods"}) {
        router.add("GET", base, read, [](Request& req) {
            return envelope::ok(QJsonObject{{"periods", period_records::all(req.membership.portfolioId)}});
        });
        router.add("POST", base, write, storePeriod);
        router.add("PATCH", base + "/:fid", write, updatePeriod);
    }
}
