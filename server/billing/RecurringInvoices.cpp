#include "RecurringInvoices.h"

#include "DueWork.h"
#include "InvoiceRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

namespace recurring_invoices {
namespace {

QDate occurrence(const QDate& start, const QString& frequency, int n) {
    if (frequency == "weekly") return start.addDays(7LL * n);
    if (frequency == "yearly") return start.addYears(n);
    return start.addMonths(n); // monthly, on the start's day (the month's last day when shorter)
}

// The invoice body a schedule makes on `day`, read by the invoice form like any other.
QJsonObject invoiceBody(const QJsonObject& s, const QString& day) {
    return QJsonObject{
        {"client_id", s.value("client_id")},
        {"status", s.value("send_invoices").toInteger() == 1 ? "sent" : "draft"},
        {"issue_date", day},
        {"due_date",
         QDate::fromString(day, Qt::ISODate).addDays(s.value("due_days").toInteger()).toString(Qt::ISODate)},
        {"tax_rate", s.value("tax_rate")},
        {"terms", s.value("terms")},
        {"notes", s.value("notes")},
        {"items", QJsonDocument::fromJson(s.value("items_json").toString().toUtf8()).array()}};
}

// Makes the schedule's invoice of `day` unless a server already did: the run row is the claim.
bool makeOne(const QJsonObject& s, const QString& day) {
    const qint64 pid = s.value("portfolio_id").toInteger(), sid = s.value("id").toInteger();
    invoice_records::Form form = invoice_records::readForm(invoiceBody(s, day), pid);
    const QString paidAt = invoice_records::settle(form, 0, {}, form.currency);
    sql::Transaction tx;
    if (sql::run(
            "INSERT INTO recurring_runs (schedule_id, run_date, created_at) VALUES (?, ?, ?) ON CONFLICT DO "
            "NOTHING",
            {sid, day, clock_text::now()})
            .numRowsAffected() != 1)
        return false;
    const qint64 iid = invoice_records::insert(pid, s.value("created_by").toInteger(), form, {}, paidAt);
    sql::run("UPDATE recurring_runs SET invoice_id = ? WHERE schedule_id = ? AND run_date = ?",
             {iid, sid, day});
    tx.commit();
    if (form.status == "sent")
        due_work::mailInvoice(pid, iid, "Invoice %1 from %2",
                              QStringLiteral("Please find invoice %1, due on %2."));
    return true;
}

} // namespace

QStringList daysUpTo(const QJsonObject& s, const QString& until) {
    const QDate start = QDate::fromString(s.value("start_date").toString(), Qt::ISODate);
    const QString end = s.value("end_date").toString(), resume = s.value("resume_date").toString();
    const qint64 count = s.value("max_count").toInteger();
    QStringList days;
    for (int n = 0; start.isValid() && (count <= 0 || n < count); ++n) {
        const QString day = occurrence(start, s.value("frequency").toString(), n).toString(Qt::ISODate);
        if (day > until || (!end.isEmpty() && day > end)) break;
        if (resume.isEmpty() || day >= resume) days << day;
    }
    return days;
}

int makeDue(const QDateTime& at) {
    int made = 0;
    for (const QJsonValue& v :
         sql::all("SELECT * FROM recurring_schedules WHERE status = 'active' ORDER BY id")) {
        const QJsonObject s = v.toObject();
        const QString today = due_work::dayAt(s.value("portfolio_id").toInteger(), at);
        for (const QString& day : daysUpTo(s, today))
            if (!sql::scalar("SELECT id FROM recurring_runs WHERE schedule_id = ? AND run_date = ?",
                             {s.value("id").toInteger(), day})
                     .isValid() &&
                due_work::retried([&] { return makeOne(s, day); }))
                ++made;
    }
    return made;
}

QJsonObject json(const QJsonObject& r) {
    return QJsonObject{{"id", r.value("id")},
                       {"client_id", r.value("client_id")},
                       {"frequency", r.value("frequency")},
                       {"start_date", r.value("start_date")},
                       {"end_date", r.value("end_date")},
                       {"count", r.value("max_count")},
                       {"status", r.value("status")},
                       {"send", r.value("send_invoices").toInteger() == 1},
                       {"due_days", r.value("due_days")},
                       {"tax_rate", r.value("tax_rate")},
                       {"terms", r.value("terms")},
                       {"notes", r.value("notes")},
                       {"items", QJsonDocument::fromJson(r.value("items_json").toString().toUtf8()).array()},
                       {"created_at", r.value("created_at")},
                       {"updated_at", r.value("updated_at")}};
}

QJsonObject find(qint64 portfolioId, qint64 scheduleId) {
    const auto r = sql::one("SELECT * FROM recurring_schedules WHERE id = ? AND portfolio_id = ?",
                            {scheduleId, portfolioId});
    if (!r) throw HttpError{404, "Recurring invoice not found", {}};
    QJsonObject out = json(*r);
    QJsonArray made;
    for (const QJsonValue& v :
         sql::all("SELECT r.run_date, i.id, i.invoice_number, i.status, i.total_cents FROM "
                  "recurring_runs r LEFT JOIN invoices i ON i.id = r.invoice_id WHERE "
                  "r.schedule_id = ? ORDER BY r.run_date",
                  {scheduleId})) {
        const QJsonObject i = v.toObject();
        made.append(
            QJsonObject{{"run_date", i.value("run_date")},
                        {"invoice_id", i.value("id")},
                        {"invoice_number", i.value("invoice_number")},
                        {"status", i.value("status")},
                        {"total_amount", Money::fromCents(i.value("total_cents").toInteger()).plain()}});
    }
    out.insert("invoices", made);
    return out;
}

} // namespace recurring_invoices
