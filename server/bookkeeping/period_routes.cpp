// Financial periods of a portfolio: the financial year's dates, and a status
// ("open", "closed", "locked"); nothing is posted, edited or deleted on a date
// inside a locked period.
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>

namespace {

const QStringList kStatuses = {"open", "closed", "locked"};

QJsonObject period(qint64 pid, qint64 id) {
    const auto row = sql::one("SELECT * FROM financial_periods WHERE id = ? AND portfolio_id = ?", {id, pid});
    if (!row) throw HttpError{404, "Financial period not found", {}};
    return *row;
}

Reply listPeriods(Request& req) {
    return envelope::ok(QJsonObject{
        {"periods", sql::all("SELECT * FROM financial_periods WHERE portfolio_id = ? ORDER BY start_date, id",
                             {req.membership.portfolioId})}});
}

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
    const QJsonObject p = validated(req.body, {});
    const QString now = clock_text::now();
    sql::Transaction tx;
    const auto existing = sql::one("SELECT id FROM financial_periods WHERE portfolio_id = ? AND year = ?",
                                   {pid, p.value("year").toInt()});
    qint64 id = 0;
    if (existing) {
        id = existing->value("id").toInteger();
        sql::run("UPDATE financial_periods SET period_name = ?, financial_year_name = ?, start_date = ?, "
                 "end_date = ?, updated_at = ? "
                 "WHERE id = ?",
                 {p.value("period_name").toString(), p.value("financial_year_name").toString(),
                  p.value("start_date").toString(), p.value("end_date").toString(), now, id});
    } else {
        id = sql::insert("INSERT INTO financial_periods (portfolio_id, year, period_name, "
                         "financial_year_name, start_date, end_date, "
                         "status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {pid, p.value("year").toInt(), p.value("period_name").toString(),
                          p.value("financial_year_name").toString(), p.value("start_date").toString(),
                          p.value("end_date").toString(), p.value("status").toString(), now, now});
    }
    tx.commit();
    return envelope::ok(QJsonObject{{"period", period(pid, id)}}, "Financial period saved",
                        existing ? 200 : 201);
}

Reply updatePeriod(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("fid");
    const QJsonObject p = validated(req.body, period(pid, id));
    sql::run("UPDATE financial_periods SET year = ?, period_name = ?, financial_year_name = ?, start_date = "
             "?, end_date = ?, "
             "status = ?, updated_at = ? WHERE id = ? AND portfolio_id = ?",
             {p.value("year").toInt(), p.value("period_name").toString(),
              p.value("financial_year_name").toString(), p.value("start_date").toString(),
              p.value("end_date").toString(), p.value("status").toString(), clock_text::now(), id, pid});
    return envelope::ok(QJsonObject{{"period", period(pid, id)}}, "Financial period updated");
}

} // namespace

void registerPeriodRoutes(Router& router) {
    const Access read = Access::portfolio("bookkeepingcontroller.getfinancialperiods");
    const Access write = Access::portfolio("bookkeepingcontroller.storefinancialperiod");
    for (const QString base :
         {"/portfolios/:pid/bookkeeping/financial-periods", "/bookkeeping/financial-periods"}) {
        router.add("GET", base, read, listPeriods);
        router.add("POST", base, write, storePeriod);
        router.add("PATCH", base + "/:fid", write, updatePeriod);
    }
}
