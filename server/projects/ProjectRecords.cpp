#include "ProjectRecords.h"

#include "Money.h"
#include "billing/InvoiceRecords.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QDate>

namespace {

// Task counts per project in one statement; `scope` narrows it (one project, or all of a portfolio).
const QString kTaskCounts =
    "SELECT project_id, COUNT(*) AS total_tasks, "
    "SUM(CASE WHEN status = 'completed' THEN 1 ELSE 0 END) AS completed_tasks, "
    "SUM(CASE WHEN status = 'in_progress' THEN 1 ELSE 0 END) AS in_progress_tasks, "
    "SUM(CASE WHEN status <> 'completed' AND due_date IS NOT NULL AND due_date < ? THEN 1 ELSE 0 END) "
    "AS overdue_tasks FROM tasks WHERE portfolio_id = ? AND project_id IS NOT NULL %1 GROUP BY project_id";

QJsonValue dateOrNull(const QJsonValue& v) {
    return v.toString().isEmpty() ? QJsonValue() : v;
}

QJsonObject shaped(const QJsonObject& r, const QJsonObject& counts) {
    const qint64 total = counts.value("total_tasks").toInteger(),
                 completed = counts.value("completed_tasks").toInteger();
    QString client = r.value("client_company").toString().trimmed();
    const QString person =
        (r.value("client_first_name").toString() + " " + r.value("client_last_name").toString()).trimmed();
    if (client.isEmpty()) client = person;
    return QJsonObject{{"id", r.value("id")},
                       {"name", r.value("name")},
                       {"description", r.value("description")},
                       {"notes", r.value("notes")},
                       {"status", r.value("status")},
                       {"priority", r.value("priority")},
                       {"start_date", dateOrNull(r.value("start_date"))},
                       {"end_date", dateOrNull(r.value("end_date"))},
                       {"deadline", dateOrNull(r.value("deadline"))},
                       {"budget", Money::fromCents(r.value("budget_cents").toInteger()).toJson()},
                       {"hourly_rate", Money::fromCents(r.value("hourly_rate_cents").toInteger()).toJson()},
                       {"client_id", r.value("client_id").isNull() ? QJsonValue() : r.value("client_id")},
                       {"client_name", client},
                       {"manager_id", r.value("manager_id").isNull() ? QJsonValue() : r.value("manager_id")},
                       {"project_manager_name", (r.value("manager_first_name").toString() + " " +
                                                 r.value("manager_last_name").toString())
                                                    .trimmed()},
                       {"project_manager_email", r.value("manager_email").toString()},
                       {"progress_percentage", r.value("progress_percentage")},
                       {"archived", !r.value("archived_at").toString().isEmpty()},
                       {"total_tasks", total},
                       {"completed_tasks", completed},
                       {"pending_tasks", total - completed},
                       {"overdue_tasks", counts.value("overdue_tasks").toInteger()},
                       {"created_at", r.value("created_at")},
                       {"updated_at", r.value("updated_at")}};
}

const QString kProjectSelect =
    "SELECT p.*, c.company AS client_company, c.first_name AS client_first_name, "
    "c.last_name AS client_last_name, m.first_name AS manager_first_name, m.last_name AS manager_last_name, "
    "m.email AS manager_email FROM projects p LEFT JOIN clients c ON c.id = p.client_id "
    "LEFT JOIN employees m ON m.id = p.manager_id AND m.portfolio_id = p.portfolio_id ";

double hours(qint64 seconds) {
    return qRound64(double(seconds) / 36.0) / 100.0; // shown to the hundredth of an hour
}

} // namespace

namespace project_records {

const QStringList& statuses() {
    static const QStringList s{"planning", "active", "on_hold", "completed", "cancelled"};
    return s;
}
const QStringList& priorities() {
    static const QStringList p{"low", "medium", "high", "urgent"};
    return p;
}

QJsonObject validated(const QJsonObject& body, qint64 portfolioId, bool creating) {
    Validation v(body);
    QJsonObject out;
    if (creating || body.contains("name")) out.insert("name", v.required("name"));
    for (const char* field : {"description", "notes"})
        if (body.contains(field)) out.insert(field, v.text(field, Validation::kLongText));
    if (body.contains("status") && !body.value("status").toString().isEmpty())
        out.insert("status", v.oneOf("status", statuses()));
    if (body.contains("priority") && !body.value("priority").toString().isEmpty())
        out.insert("priority", v.oneOf("priority", priorities()));
    for (const char* field : {"start_date", "end_date", "deadline"}) {
        if (!body.contains(field)) continue;
        const QString text = body.value(field).toString().trimmed().left(10); // may carry a time
        if (text.isEmpty()) {
            out.insert(field, QJsonValue());
            continue;
        }
        const QDate d = QDate::fromString(text, "yyyy-MM-dd");
        if (!d.isValid())
            v.reject(field, QStringLiteral("The %1 must be a date as YYYY-MM-DD.").arg(field));
        else
            out.insert(field, d.toString("yyyy-MM-dd"));
    }
    for (const auto& [field, column] :
         {std::pair{"budget", "budget_cents"}, {"hourly_rate", "hourly_rate_cents"}})
        if (body.contains(field)) {
            const bool empty = body.value(field).isNull() || body.value(field).toString("x").isEmpty();
            const auto amount = empty ? std::optional<Money>(Money()) : v.money(field);
            if (amount) out.insert(column, amount->cents());
        }
    if (body.contains("client_id")) {
        const QJsonValue c = body.value("client_id");
        if (c.isNull() || c.toString("x").isEmpty()) {
            out.insert("client_id", QJsonValue());
        } else if (const auto id = v.integer("client_id", 1, std::numeric_limits<qint64>::max())) {
            if (!sql::one("SELECT id FROM clients WHERE id = ? AND portfolio_id = ?", {*id, portfolioId}))
                v.reject("client_id", "The selected client is not in this portfolio.");
            else
                out.insert("client_id", *id);
        }
    }
    if (body.contains("manager_id")) {
        const QJsonValue m = body.value("manager_id");
        if (m.isNull() || m.toString("x").isEmpty())
            out.insert("manager_id", QJsonValue());
        else if (const auto id = v.integer("manager_id", 1, std::numeric_limits<qint64>::max())) {
            if (!sql::one("SELECT id FROM employees WHERE id = ? AND portfolio_id = ?", {*id, portfolioId}))
                v.reject("manager_id", "The selected manager is not an employee of this portfolio.");
            else
                out.insert("manager_id", *id);
        }
    }
    if (body.contains("progress_percentage"))
        if (const auto p = v.integer("progress_percentage", 0, 100)) out.insert("progress_percentage", *p);
    v.check();
    return out;
}

QJsonObject project(qint64 portfolioId, qint64 projectId) {
    const auto row =
        sql::one(kProjectSelect + "WHERE p.id = ? AND p.portfolio_id = ?", {projectId, portfolioId});
    if (!row) throw HttpError{404, "Project not found", {}};
    const auto counts = sql::one(kTaskCounts.arg("AND project_id = ?"),
                                 {invoice_records::today(portfolioId), portfolioId, projectId});
    QJsonObject p = shaped(*row, counts.value_or(QJsonObject{}));
    p.insert("figures", figures(portfolioId, *row));
    return p;
}

QJsonArray list(qint64 portfolioId, bool withArchived) {
    QHash<qint64, QJsonObject> counts;
    for (const QJsonValue& c :
         sql::all(kTaskCounts.arg(""), {invoice_records::today(portfolioId), portfolioId}))
        counts.insert(c.toObject().value("project_id").toInteger(), c.toObject());
    QJsonArray out;
    const QString archived = withArchived ? "" : "AND p.archived_at IS NULL ";
    for (const QJsonValue& r : sql::all(kProjectSelect + "WHERE p.portfolio_id = ? " + archived +
                                            "ORDER BY p.created_at DESC, p.id DESC",
                                        {portfolioId}))
        out.append(shaped(r.toObject(), counts.value(r.toObject().value("id").toInteger())));
    return out;
}

QJsonObject figures(qint64 portfolioId, const QJsonObject& projectRow) {
    const qint64 id = projectRow.value("id").toInteger();
    const qint64 rate = projectRow.value("hourly_rate_cents").toInteger();
    const qint64 budget = projectRow.value("budget_cents").toInteger();
    const auto est = sql::one("SELECT COALESCE(SUM(estimated_centihours), 0) AS centihours FROM tasks "
                              "WHERE project_id = ? AND portfolio_id = ?",
                              {id, portfolioId});
    const auto time = sql::one(
        "SELECT COALESCE(SUM(e.seconds), 0) AS tracked, "
        "COALESCE(SUM(CASE WHEN e.invoice_id IS NULL THEN e.seconds ELSE 0 END), 0) AS unbilled "
        "FROM time_entries e JOIN tasks t ON t.id = e.task_id WHERE t.project_id = ? AND t.portfolio_id = ?",
        {id, portfolioId});
    const auto billed = sql::one(
        "SELECT COALESCE(SUM(CASE WHEN status <> 'draft' THEN total_cents ELSE 0 END), 0) AS invoiced, "
        "COALESCE(SUM(paid_cents - credited_cents), 0) AS paid, COUNT(*) AS invoices FROM invoices "
        "WHERE project_id = ? AND portfolio_id = ?",
        {id, portfolioId});
    const qint64 tracked = time->value("tracked").toInteger(),
                 unbilled = std::max<qint64>(0, time->value("unbilled").toInteger());
    // Cost is the tracked time at the project's rate, to the cent, half up.
    const qint64 cost = (rate * tracked + 1800) / 3600;
    const qint64 unbilledValue = (rate * unbilled + 1800) / 3600;
    QJsonObject f{{"estimated_hours", est->value("centihours").toInteger() / 100.0},
                  {"actual_hours", hours(tracked)},
                  {"unbilled_hours", hours(unbilled)},
                  {"hourly_rate", Money::fromCents(rate).toJson()},
                  {"cost", Money::fromCents(cost).toJson()},
                  {"unbilled_amount", Money::fromCents(unbilledValue).toJson()},
                  {"budget", Money::fromCents(budget).toJson()},
                  {"invoiced", Money::fromCents(billed->value("invoiced").toInteger()).toJson()},
                  {"paid", Money::fromCents(billed->value("paid").toInteger()).toJson()},
                  {"invoice_count", billed->value("invoices").toInteger()}};
    // The share of the budget the cost has used, in whole percent; none without a budget.
    f.insert("budget_used_percentage",
             budget > 0 ? QJsonValue(qRound64(cost * 100.0 / budget)) : QJsonValue());
    return f;
}

bool hasDependants(qint64 projectId) {
    return sql::scalar("SELECT COUNT(*) FROM tasks WHERE project_id = ?", {projectId}).toLongLong() > 0 ||
           sql::scalar("SELECT COUNT(*) FROM invoices WHERE project_id = ?", {projectId}).toLongLong() > 0;
}

} // namespace project_records
