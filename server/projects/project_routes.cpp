// Projects of a portfolio: the list, the record, its client report (viewed, e-mailed, printed) and
// invoicing its unbilled time.
#include "Money.h"
#include "ProjectPerformance.h"
#include "ProjectRecords.h"
#include "ProjectReport.h"
#include "billing/InvoiceRecords.h"
#include "billing/PdfService.h"
#include "core/Clock.h"
#include "core/Outbox.h"
#include "http/HttpError.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

void write(qint64 projectId, const QJsonObject& fields) {
    QStringList sets{"updated_at = ?"};
    QVariantList values{clock_text::now()};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        sets << it.key() + " = ?"; // keys from the fixed field list
        values << it.value().toVariant();
    }
    values << projectId;
    sql::run("UPDATE projects SET " + sets.join(", ") + " WHERE id = ?", values);
}

Reply listProjects(Request& req) {
    const QJsonArray projects =
        project_records::list(req.membership.portfolioId, req.queryValue("include_archived") == "true");
    return envelope::ok(QJsonObject{{"projects", projects}, {"total", projects.size()}});
}

Reply createProject(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    QJsonObject fields = project_records::validated(req.body, pid, true);
    const QString now = clock_text::now();
    QStringList columns{"portfolio_id", "created_by", "created_at", "updated_at"};
    QVariantList values{pid, req.caller.id, now, now};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        columns << it.key();
        values << it.value().toVariant();
    }
    const qint64 id = sql::insert(QStringLiteral("INSERT INTO projects (%1) VALUES (%2)")
                                      .arg(columns.join(", "), QStringList(columns.size(), "?").join(", ")),
                                  values);
    const QJsonObject project = project_records::project(pid, id);
    return envelope::ok(QJsonObject{{"project", project}}, "Project created successfully", 201);
}

Reply showProject(Request& req) {
    return envelope::ok(
        QJsonObject{{"project", project_records::project(req.membership.portfolioId, req.idParam("id"))}});
}

Reply updateProject(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    project_records::project(pid, id);
    QJsonObject fields = project_records::validated(req.body, pid, false);
    if (req.body.contains("archived")) {
        Validation v(req.body);
        const auto archived = v.boolean("archived");
        v.check();
        fields.insert("archived_at", archived.value_or(false) ? QJsonValue(clock_text::now()) : QJsonValue());
    }
    write(id, fields);
    return envelope::ok(QJsonObject{{"project", project_records::project(pid, id)}},
                        "Project updated successfully");
}

Reply deleteProject(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    project_records::project(pid, id);
    // Tasks, tracked time and invoices rely on the project: it is archived instead.
    const HttpError kept{
        422, "This project has tasks or invoices and cannot be deleted. Archive it instead.", {}};
    sql::Transaction tx;
    if (project_records::hasDependants(id)) throw kept;
    sql::run("DELETE FROM projects WHERE id = ? AND portfolio_id = ?", {id, pid});
    tx.commit();
    return envelope::ok(QJsonObject{{"id", id}}, "Project deleted successfully");
}

Reply clientReport(Request& req) {
    return envelope::ok(project_report::build(req.membership.portfolioId, req.idParam("id")));
}

Reply sendReport(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QJsonObject report = project_report::build(pid, req.idParam("id"));
    Validation v(req.body);
    const QString email = v.required("email");
    if (!email.isEmpty() && !Validation::isEmail(email))
        v.reject("email", "The email must be a valid e-mail address.");
    const bool withPdf = v.boolean("include_pdf").value_or(true);
    v.check();
    const QString name = report.value("project").toObject().value("name").toString();
    QList<outbox::Attachment> files;
    if (withPdf) {
        const auto printed = pdf_service::print(project_report::html(report), "project-report");
        if (printed.pdf.isEmpty())
            throw HttpError{502, "The report PDF could not be made: " + printed.message, {}};
        files.append(
            {QStringLiteral("project-report_%1.pdf").arg(req.idParam("id")), "application/pdf", printed.pdf});
    }
    const outbox::Delivery delivery = outbox::put(
        req.membership.portfolioId, email, "Project report: " + name, project_report::text(report), files);
    return envelope::ok(
        QJsonObject{{"email", email}, {"include_pdf", withPdf}, {"delivery", delivery.json(email)}},
        "Report: " + delivery.text(email));
}

Reply downloadReport(Request& req) {
    const QJsonObject report = project_report::build(req.membership.portfolioId, req.idParam("id"));
    const auto printed = pdf_service::print(project_report::html(report), "project-report");
    if (printed.pdf.isEmpty())
        throw HttpError{502, "The report PDF could not be made: " + printed.message, {}};
    return envelope::ok(
        QJsonObject{{"filename", QStringLiteral("project-report_%1.pdf").arg(req.idParam("id"))},
                    {"pdf_base64", QString::fromLatin1(printed.pdf.toBase64())}});
}

// A draft invoice for the project's client with one line per task of its unbilled time at the
// project's rate; the entries are marked with the invoice in the same transaction, so time is
// billed once however often this is asked for.
Reply invoiceUnbilled(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    const QJsonObject project = project_records::project(pid, id);
    if (project.value("client_id").isNull()) throw HttpError{422, "This project has no client assigned", {}};
    const qint64 rate = Money::fromJsonOrZero(project.value("hourly_rate")).cents();
    if (rate <= 0)
        throw validationError(
            {{"hourly_rate", QJsonArray{"Set the project's hourly rate before invoicing time."}}});
    sql::Transaction tx;
    // Written first, so two presses at once take turns here (SQLite's lock, PostgreSQL's row).
    sql::run("UPDATE projects SET updated_at = ? WHERE id = ?", {clock_text::now(), id});
    // The entries themselves are read and later marked by id: an entry saved meanwhile stays unbilled.
    const QJsonArray entries = sql::all(
        "SELECT e.id, t.id AS task_id, t.title, e.seconds FROM time_entries e JOIN tasks t ON t.id = "
        "e.task_id WHERE t.project_id = ? AND t.portfolio_id = ? AND e.invoice_id IS NULL ORDER BY t.id, "
        "e.id",
        {id, pid});
    QJsonArray items;
    QVariantList billed;
    for (qsizetype i = 0; i < entries.size();) {
        const QJsonObject task = entries[i].toObject();
        qint64 seconds = 0;
        QVariantList ids;
        for (; i < entries.size() && entries[i].toObject().value("task_id") == task.value("task_id"); ++i) {
            seconds += entries[i].toObject().value("seconds").toInteger();
            ids << entries[i].toObject().value("id").toInteger();
        }
        if (seconds <= 0) continue;
        // Hours to four decimals, as invoice quantities are kept.
        const qint64 units = (seconds * 10000 + 1800) / 3600;
        items.append(QJsonObject{{"description", task.value("title").toString() + " (time)"},
                                 {"quantity", Decimal{units, 4}.plain()},
                                 {"unit_price", Money::fromCents(rate).plain()}});
        billed << ids;
    }
    if (items.isEmpty()) throw HttpError{422, "This project has no unbilled time.", {}};
    invoice_records::Form form =
        invoice_records::readForm(QJsonObject{{"client_id", project.value("client_id")},
                                              {"status", "draft"},
                                              {"items", items},
                                              {"notes", "Time on " + project.value("name").toString()}},
                                  pid);
    const qint64 invoiceId = invoice_records::insert(pid, req.caller.id, form, "", "");
    sql::run("UPDATE invoices SET project_id = ? WHERE id = ?", {id, invoiceId});
    for (const QVariant& entry : billed)
        sql::run("UPDATE time_entries SET invoice_id = ? WHERE id = ?", {invoiceId, entry});
    tx.commit();
    return envelope::ok(
        QJsonObject{{"invoice", invoice_records::invoice(pid, invoiceId)}, {"invoice_id", invoiceId}},
        "Invoice created from unbilled time", 201);
}

// Over the projects created in the period (from and to as YYYY-MM-DD, either left open).
Reply performanceReport(Request& req) {
    QueryReader q(req);
    const auto from = q.date("from"), to = q.date("to");
    q.check();
    return envelope::ok(project_performance::report(req.membership.portfolioId, from.value_or(QDate()),
                                                    to.value_or(QDate())));
}

} // namespace

void registerProjectRoutes(Router& router) {
    const QString base = "/portfolios/:pid/projects";
    router.add("GET", base, Access::portfolio("projectcontroller.index"), listProjects);
    router.add("POST", base, Access::portfolio("projectcontroller.store"), createProject);
    router.add("GET", base + "/:id", Access::portfolio("projectcontroller.show"), showProject);
    router.add("PATCH", base + "/:id", Access::portfolio("projectcontroller.update"), updateProject);
    router.add("PUT", base + "/:id", Access::portfolio("projectcontroller.update"), updateProject);
    router.add("DELETE", base + "/:id", Access::portfolio("projectcontroller.destroy"), deleteProject);
    router.add("POST", base + "/:id/invoice-unbilled", Access::portfolio("projectcontroller.invoice"),
               invoiceUnbilled);
    // The report routes name their portfolio in the query (portfolio_id).
    router.add("GET", "/projects/performance-report", Access::portfolio("reportcontroller.projects"),
               performanceReport);
    router.add("GET", "/projects/:id/client-report", Access::portfolio("projectcontroller.show"),
               clientReport);
    router.add("POST", "/projects/:id/send-report", Access::portfolio("projectcontroller.sendreport"),
               sendReport);
    router.add("GET", "/projects/:id/download-report", Access::portfolio("projectcontroller.show"),
               downloadReport);
}
