// Recurring invoices of a portfolio: the schedules, each with the invoices it made; made,
// edited, paused and resumed here, run by the service on their days.
#include "InvoiceRecords.h"
#include "RecurringInvoices.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

struct Schedule {
    QString frequency, startDate, endDate, taxRate, terms, notes, items;
    qint64 clientId = 0, count = 0, dueDays = 7;
    bool send = false;
};

// The schedule's own fields, then its lines, tax and client checked by the invoice form they make
// (422 naming the fields). Fields left out keep the current schedule's values when editing.
Schedule read(const QJsonObject& given, qint64 pid, const QJsonObject& current = {}) {
    QJsonObject body = current.isEmpty() ? QJsonObject{} : recurring_invoices::json(current);
    body.insert("count", body.value("count").isNull() ? QJsonValue(0) : body.value("count"));
    for (auto it = given.begin(); it != given.end(); ++it)
        body.insert(it.key(), it.value());
    Validation v(body);
    Schedule s;
    s.frequency = v.oneOf("frequency", {"weekly", "monthly", "yearly"});
    if (s.frequency.isEmpty() && !v.rejected("frequency"))
        v.reject("frequency", "The frequency field is required.");
    const auto start = v.date("start_date");
    if (!start && !v.rejected("start_date")) v.reject("start_date", "The start_date field is required.");
    if (start) s.startDate = start->toString(Qt::ISODate);
    if (const auto end = v.date("end_date")) s.endDate = end->toString(Qt::ISODate);
    if (!s.endDate.isEmpty() && s.endDate < s.startDate) v.reject("end_date", "The end is before the start.");
    s.count = v.integer("count", 0, 1000).value_or(0);
    s.dueDays = v.integer("due_days", 0, 365).value_or(7);
    s.send = v.boolean("send").value_or(false);
    v.check();
    QJsonObject invoice{{"client_id", body.value("client_id")},
                        {"status", "draft"},
                        {"issue_date", s.startDate},
                        {"tax_rate", body.value("tax_rate")},
                        {"terms", body.value("terms")},
                        {"notes", body.value("notes")},
                        {"items", body.value("items")}};
    const invoice_records::Form form = invoice_records::readForm(invoice, pid);
    if (form.items.isEmpty()) throw validationError({{"items", QJsonArray{"Add at least one line."}}});
    s.clientId = form.clientId;
    s.taxRate = Money::fromCents(form.taxRateBp).plain();
    s.terms = form.terms;
    s.notes = form.notes;
    s.items = QString::fromUtf8(QJsonDocument(body.value("items").toArray()).toJson(QJsonDocument::Compact));
    return s;
}

QVariantList binds(const Schedule& s) {
    return {s.clientId,
            s.frequency,
            s.startDate,
            s.endDate.isEmpty() ? QVariant() : QVariant(s.endDate),
            s.count > 0 ? QVariant(s.count) : QVariant(),
            s.send ? 1 : 0,
            s.dueDays,
            s.taxRate,
            s.terms,
            s.notes,
            s.items};
}

Reply list(Request& req) {
    QJsonArray out;
    for (const QJsonValue& v : sql::all(
             "SELECT s.*, c.first_name, c.last_name, c.company, (SELECT COUNT(*) FROM recurring_runs r WHERE "
             "r.schedule_id = s.id) AS made FROM recurring_schedules s JOIN clients c ON c.id = s.client_id "
             "WHERE "
             "s.portfolio_id = ? ORDER BY s.id DESC",
             {req.membership.portfolioId})) {
        const QJsonObject r = v.toObject();
        QJsonObject row = recurring_invoices::json(r);
        const QString company = r.value("company").toString();
        row.insert("client_name", company.isEmpty() ? (r.value("first_name").toString() + ' ' +
                                                       r.value("last_name").toString())
                                                    : company);
        row.insert("invoices_made", r.value("made"));
        out.append(row);
    }
    return envelope::ok(QJsonObject{{"recurring_invoices", out}});
}

Reply create(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const Schedule s = read(req.body, pid);
    const QString now = clock_text::now();
    const qint64 id =
        sql::insert("INSERT INTO recurring_schedules (client_id, frequency, start_date, end_date, "
                    "max_count, send_invoices, due_days, tax_rate, terms, notes, items_json, "
                    "portfolio_id, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?)",
                    binds(s) + QVariantList{pid, req.caller.id, now, now});
    return envelope::ok(QJsonObject{{"recurring_invoice", recurring_invoices::find(pid, id)}},
                        "Recurring invoice saved", 201);
}

Reply show(Request& req) {
    return envelope::ok(QJsonObject{
        {"recurring_invoice", recurring_invoices::find(req.membership.portfolioId, req.idParam("rid"))}});
}

Reply update(Request& req) {
    const qint64 pid = req.membership.portfolioId, rid = req.idParam("rid");
    recurring_invoices::find(pid, rid);
    const auto current = sql::one("SELECT * FROM recurring_schedules WHERE id = ?", {rid});
    const Schedule s = read(req.body, pid, *current);
    sql::run(
        "UPDATE recurring_schedules SET client_id = ?, frequency = ?, start_date = ?, end_date = ?, "
        "max_count = ?, send_invoices = ?, due_days = ?, tax_rate = ?, terms = ?, notes = ?, items_json = ?, "
        "updated_at = ? WHERE id = ?",
        binds(s) + QVariantList{clock_text::now(), rid});
    return envelope::ok(QJsonObject{{"recurring_invoice", recurring_invoices::find(pid, rid)}},
                        "Recurring invoice updated");
}

// Pausing stops it; resuming starts it again from today, leaving out the days it was paused.
Reply setStatus(Request& req, bool active) {
    const qint64 pid = req.membership.portfolioId, rid = req.idParam("rid");
    recurring_invoices::find(pid, rid);
    sql::run(active ? "UPDATE recurring_schedules SET status = 'active', resume_date = ?, updated_at = ? "
                      "WHERE id = ? "
                      "AND status = 'paused'"
                    : "UPDATE recurring_schedules SET status = 'paused', updated_at = ? WHERE id = ?",
             active ? QVariantList{invoice_records::today(pid), clock_text::now(), rid}
                    : QVariantList{clock_text::now(), rid});
    return envelope::ok(QJsonObject{{"recurring_invoice", recurring_invoices::find(pid, rid)}},
                        active ? "Recurring invoice resumed" : "Recurring invoice paused");
}

} // namespace

void registerRecurringRoutes(Router& router) {
    const QString base = "/portfolios/:pid/recurring-invoices";
    router.add("GET", base, Access::portfolio("recurringinvoicecontroller.index"), list);
    router.add("POST", base, Access::portfolio("recurringinvoicecontroller.store"), create);
    router.add("GET", base + "/:rid", Access::portfolio("recurringinvoicecontroller.index"), show);
    router.add("PATCH", base + "/:rid", Access::portfolio("recurringinvoicecontroller.update"), update);
    router.add("POST", base + "/:rid/pause", Access::portfolio("recurringinvoicecontroller.update"),
               [](Request& r) { return setStatus(r, false); });
    router.add("POST", base + "/:rid/resume", Access::portfolio("recurringinvoicecontroller.update"),
               [](Request& r) { return setStatus(r, true); });
}
