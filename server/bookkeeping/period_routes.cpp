// Financial periods of a portfolio, one per financial year: its dates, and a status
// ("open", "closed", "locked"). The years follow one another without overlap or gap,
// a year is named after the calendar year it starts in, and a locked year keeps its
// dates and status for good: nothing is posted, edited or deleted inside it.
#include "PeriodRecords.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>

namespace {

const QStringList kStatuses = {"open", "closed", "locked"};

int yearOf(const QJsonValue& v) {
    return v.isString() ? v.toString().toInt() : v.toInt();
}

// The fields present in the body over the period's current values (`current`,
// empty for a new period), checked together and against the other years.
QJsonObject validated(qint64 pid, qint64 id, const QJsonObject& body, const QJsonObject& current) {
    Validation v(body);
    QJsonObject p = current;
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
    if (body.contains("year") && start.isValid() && yearOf(body.value("year")) != start.year())
        v.reject("year", QStringLiteral("The financial year starting %1 is the year %2.")
                             .arg(start.toString(Qt::ISODate))
                             .arg(start.year()));
    if (start.isValid()) p.insert("year", start.year());
    for (const char* key : {"period_name", "financial_year_name"})
        if (body.contains(key) || !p.contains(key)) p.insert(key, v.text(key).left(100));
    if (p.value("period_name").toString().isEmpty()) p.insert("period_name", QString::number(start.year()));
    if (body.contains("status") || !p.contains("status")) {
        const QString status = body.contains("status") ? v.text("status") : "open";
        if (!kStatuses.contains(status)) v.reject("status", "The status must be open, closed or locked.");
        p.insert("status", status);
    }
    if (current.value("status").toString() == "locked") {
        if (p.value("status") != current.value("status"))
            v.reject("status", "A locked financial year stays locked.");
        for (const char* key : {"start_date", "end_date"})
            if (p.value(key) != current.value(key))
                v.reject(key, "The dates of a locked financial year cannot change.");
    }
    if (!v.hasErrors())
        if (const QString why =
                period_records::misfit(pid, id, start.toString(Qt::ISODate), end.toString(Qt::ISODate));
            !why.isEmpty())
            v.reject("start_date", why);
    v.check();
    return p;
}

// Saving a year's period again changes it, status included.
Reply storePeriod(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    sql::Transaction tx;
    const QDate start = QDate::fromString(req.body.value("start_date").toString().left(10), "yyyy-MM-dd");
    const int year = req.body.contains("year") ? yearOf(req.body.value("year")) : start.year();
    const QJsonObject current = period_records::ofYear(pid, year).value_or(QJsonObject{});
    const qint64 known = current.value("id").toInteger();
    const qint64 id = period_records::write(pid, known, validated(pid, known, req.body, current));
    tx.commit();
    return envelope::ok(QJsonObject{{"period", period_records::period(pid, id)}}, "Financial period saved",
                        known ? 200 : 201);
}

Reply updatePeriod(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("fid");
    sql::Transaction tx;
    period_records::write(pid, id, validated(pid, id, req.body, period_records::period(pid, id)));
    tx.commit();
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
    router.add("PATCH", "/bookkeeping/financial-years/:fid", write, updatePeriod);
}
