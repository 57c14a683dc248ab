#include "ReportPeriod.h"

#include "billing/InvoiceRecords.h"
#include "bookkeeping/StatementRecords.h"
#include "http/QueryReader.h"

namespace report_period {

const QStringList kPresets = {"last_30d", "last_90d", "this_month", "prev_month", "this_year"};

Period ofPreset(const QString& preset, const QDate& today, const QDate& yearStart) {
    const QDate monthStart(today.year(), today.month(), 1);
    if (preset == "last_90d") return {preset, today.addDays(-89), today};
    if (preset == "this_month") return {preset, monthStart, today};
    if (preset == "prev_month") return {preset, monthStart.addMonths(-1), monthStart.addDays(-1)};
    if (preset == "this_year") return {preset, yearStart, today};
    return {"last_30d", today.addDays(-29), today};
}

Period read(const Request& request, qint64 portfolioId) {
    QueryReader query(request);
    const QString preset = query.oneOf("range", kPresets);
    const std::optional<QDate> from = query.date("from"), to = query.date("to");
    if (from.has_value() != to.has_value())
        query.reject(from ? "to" : "from", "Give both dates, or neither.");
    if (from && to && *to < *from) query.reject("to", "The end date must not be before the start date.");
    query.check();
    if (from && to) return {QString(), *from, *to};
    const QDate today = QDate::fromString(invoice_records::today(portfolioId), "yyyy-MM-dd");
    return ofPreset(preset, today, statement_records::yearStart(portfolioId, today));
}

} // namespace report_period
