// The tax report and how the portfolio files VAT: its VAT category with the tax periods it gives,
// and the VAT treatment of an invoice.
#include "TaxReport.h"
#include "VatPeriods.h"
#include "billing/InvoiceRecords.h"
#include "core/Clock.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

namespace {

QString categoryOf(qint64 pid) {
    const QString stored =
        sql::scalar("SELECT vat_category FROM reports_vat_settings WHERE portfolio_id = ?", {pid}).toString();
    return stored.isEmpty() ? QStringLiteral("A") : stored;
}

QJsonObject settings(qint64 pid) {
    const QString category = categoryOf(pid);
    const QDate today = QDate::fromString(invoice_records::today(pid), "yyyy-MM-dd");
    return {{"vat_category", category}, {"periods", vat_periods::recent(category, today, 12)}};
}

// Without dates: the calendar year where the portfolio is.
Reply taxReport(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    QueryReader query(req);
    std::optional<QDate> start = query.date("start_date"), end = query.date("end_date");
    QString field = query.oneOf("date_field", tax_report::kDateFields);
    if (start && end && *end < *start)
        query.reject("end_date", "The end date must not be before the start date.");
    query.check();
    const QDate today = QDate::fromString(invoice_records::today(pid), "yyyy-MM-dd");
    return envelope::ok(tax_report::build(pid, start.value_or(QDate(today.year(), 1, 1)),
                                          end.value_or(QDate(today.year(), 12, 31)),
                                          field.isEmpty() ? QStringLiteral("created_at") : field));
}

Reply updateSettings(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    Validation v(req.body);
    const QString category = v.oneOf("vat_category", vat_periods::kCategories);
    if (category.isEmpty() && !v.rejected("vat_category"))
        v.reject("vat_category", "Choose the VAT category A, B, C or D.");
    v.check();
    sql::run("DELETE FROM reports_vat_settings WHERE portfolio_id = ?", {pid});
    sql::run("INSERT INTO reports_vat_settings (portfolio_id, vat_category, updated_at) VALUES (?, ?, ?)",
             {pid, category, clock_text::now()});
    return envelope::ok(settings(pid), "VAT settings saved");
}

Reply updateTreatment(Request& req) {
    const qint64 pid = req.membership.portfolioId, invoice = req.idParam("iid");
    Validation v(req.body);
    const QString treatment = v.oneOf("treatment", tax_report::kTreatments);
    if (treatment.isEmpty() && !v.rejected("treatment"))
        v.reject("treatment", "The treatment must be standard, capital, zero_rated, export or exempt.");
    v.check();
    sql::Transaction tx;
    tax_report::checkTreatment(pid, invoice, treatment);
    sql::run("DELETE FROM reports_invoice_vat_treatments WHERE invoice_id = ?", {invoice});
    sql::run(
        "INSERT INTO reports_invoice_vat_treatments (invoice_id, portfolio_id, treatment, updated_at) VALUES "
        "(?, ?, ?, ?)",
        {invoice, pid, treatment, clock_text::now()});
    tx.commit();
    return envelope::ok(QJsonObject{{"invoice_id", invoice}, {"vat_treatment", treatment}},
                        "VAT treatment saved");
}

} // namespace

void registerTaxReportRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/tax/report", Access::portfolio("reportcontroller.gettaxreport"),
               taxReport);
    router.add("GET", "/portfolios/:pid/tax/vat-settings", Access::portfolio("reportcontroller.gettaxreport"),
               [](Request& req) { return envelope::ok(settings(req.membership.portfolioId)); });
    router.add("PUT", "/portfolios/:pid/tax/vat-settings",
               Access::portfolio("reportcontroller.updatevatsettings"), updateSettings);
    router.add("PUT", "/portfolios/:pid/tax/invoices/:iid/vat-treatment",
               Access::portfolio("reportcontroller.updatevattreatment"), updateTreatment);
}
