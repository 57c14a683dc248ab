// Leads of a portfolio (the portfolio named by portfolio_id in the query or body): the pipeline
// list, the record, stage moves, notes, engagements, assignment, conversion into a client, the
// spreadsheet import and the acquisition figures.
#include "LeadConversion.h"
#include "LeadImport.h"
#include "LeadRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "identity/Authorisation.h"
#include "storage/Database.h"

namespace {

const QHash<QString, QString>& sortOrders() {
    static const QHash<QString, QString> orders = {{"created_at DESC", "l.created_at DESC, l.id DESC"},
                                                   {"created_at ASC", "l.created_at ASC, l.id ASC"},
                                                   {"lead_score DESC", "l.lead_score DESC, l.id DESC"}};
    return orders;
}

// Ends a change of one lead: its score follows what changed, then the lead is answered.
Reply rescored(sql::Transaction& tx, qint64 pid, qint64 lid, const QString& message, int status = 200) {
    lead_records::rescore(lid);
    tx.commit();
    return envelope::ok(QJsonObject{{"lead", lead_records::lead(pid, lid)}}, message, status);
}

Reply listLeads(Request& req) {
    lead_records::rescoreStale(req.membership.portfolioId); // before grades are filtered on
    ListQuery list(req, ListSpec{"l.*, (SELECT COUNT(*) FROM lead_engagements e WHERE e.lead_id = l.id) AS "
                                 "engagement_count, (SELECT u.first_name || ' ' || u.last_name FROM users u "
                                 "WHERE u.id = l.assigned_to) AS assigned_to_name",
                                 "leads l",
                                 {"l.first_name", "l.last_name", "l.email", "l.company",
                                  "l.first_name || ' ' || l.last_name"},
                                 sortOrders(),
                                 "created_at DESC",
                                 100,
                                 500});
    list.inPortfolio("l.portfolio_id", req.membership.portfolioId);
    list.oneOf("status", "l.status", lead_records::stages());
    list.oneOf("quality_grade", "LOWER(l.quality_grade)", {"a", "b", "c", "d", "f"}); // any case
    list.oneOf("source", "l.lead_source", lead_records::sources());
    const ListQuery::Page page = list.run(lead_records::toJson);
    return envelope::ok(QJsonObject{{"leads", page.rows}, {"pagination", page.pagination()}});
}

Reply createLead(Request& req) {
    const QJsonObject fields = lead_records::validated(req.body, true);
    sql::Transaction tx;
    const qint64 id = lead_records::insert(req.membership.portfolioId, req.caller.id, fields);
    tx.commit();
    return envelope::ok(QJsonObject{{"lead", lead_records::lead(req.membership.portfolioId, id)}},
                        "Lead created successfully", 201);
}

Reply showLead(Request& req) {
    return envelope::ok(
        QJsonObject{{"lead", lead_records::lead(req.membership.portfolioId, req.idParam("lid"))}});
}

// A converted lead keeps its client: it cannot be moved back into the pipeline.
void refuseLeavingConversion(const QJsonObject& lead, const QString& status) {
    if (lead.value("client_id").toInteger() > 0 && !status.isEmpty() && status != "converted")
        throw HttpError{422,
                        "This lead was converted into a client and stays converted.",
                        {{"status", QJsonArray{"A converted lead stays converted."}}}};
}

Reply updateLead(Request& req) {
    const qint64 pid = req.membership.portfolioId, lid = req.idParam("lid");
    QJsonObject fields = lead_records::validated(req.body, false);
    // The form does not show a lead's notes; an empty notes field leaves them as they are.
    if (fields.value("notes").toString().isEmpty()) fields.remove("notes");
    sql::Transaction tx;
    const QJsonObject current = lead_records::lock(pid, lid);
    refuseLeavingConversion(current, fields.value("status").toString());
    if (fields.value("status").toString() == "converted" && current.value("client_id").toInteger() == 0)
        fields.remove("status"); // only a conversion converts
    lead_records::update(lid, fields);
    return rescored(tx, pid, lid, "Lead updated successfully");
}

Reply updateStatus(Request& req) {
    const qint64 pid = req.membership.portfolioId, lid = req.idParam("lid");
    Validation v(req.body);
    if (!v.has("status")) v.reject("status", "The status field is required.");
    const QString status = v.oneOf("status", lead_records::stages());
    v.check();
    if (status == "converted") {
        // Moving a lead to "Converted" converts it: its client is made (or found) at once.
        authorisation::authorise(req, "clientcontroller.store");
        const QJsonObject done = lead_conversion::convert(pid, lid, req.caller.id);
        return envelope::ok(QJsonObject{{"lead", done.value("lead")}, {"client_id", done.value("client_id")}},
                            "Lead status updated");
    }
    sql::Transaction tx;
    const QJsonObject current = lead_records::lock(pid, lid);
    refuseLeavingConversion(current, status);
    lead_records::setStage(lid, status);
    return rescored(tx, pid, lid, "Lead status updated");
}

Reply assignLead(Request& req) {
    const qint64 pid = req.membership.portfolioId, lid = req.idParam("lid");
    Validation v(req.body);
    const auto user = v.integer("assigned_to", 1, std::numeric_limits<qint64>::max());
    v.check();
    sql::Transaction tx;
    lead_records::lock(pid, lid);
    lead_records::assign(pid, lid, user);
    tx.commit();
    return envelope::ok(QJsonObject{{"lead", lead_records::lead(pid, lid)}}, "Lead assigned");
}

Reply convertLead(Request& req) {
    authorisation::authorise(req, "clientcontroller.store");
    const QJsonObject done =
        lead_conversion::convert(req.membership.portfolioId, req.idParam("lid"), req.caller.id);
    return envelope::ok(done, done.value("already").toBool() ? "Lead already converted"
                                                             : "Lead converted to client");
}

Reply addNote(Request& req) {
    const qint64 pid = req.membership.portfolioId, lid = req.idParam("lid");
    Validation v(req.body);
    const QString note =
        v.has("note") ? v.required("note", Validation::kLongText) : v.required("body", Validation::kLongText);
    v.check();
    sql::Transaction tx;
    lead_records::lock(pid, lid);
    lead_records::addNote(lid, req.caller.id, note);
    tx.commit();
    return envelope::ok(QJsonObject{{"lead", lead_records::lead(pid, lid)}}, "Note added", 201);
}

Reply trackEngagement(Request& req) {
    const qint64 pid = req.membership.portfolioId, lid = req.idParam("lid");
    Validation v(req.body);
    const QStringList kinds = {"email",           "call", "meeting", "website_visit",
                               "form_submission", "demo", "other"};
    const QString kind =
        v.has("engagement_type") ? v.oneOf("engagement_type", kinds) : v.oneOf("type", kinds);
    if (kind.isEmpty() && !v.hasErrors())
        v.reject("engagement_type", "The engagement_type field is required.");
    const QString details = v.text("details", Validation::kLongText);
    v.check();
    sql::Transaction tx;
    lead_records::lock(pid, lid);
    lead_records::addEngagement(lid, req.caller.id, kind, details);
    return rescored(tx, pid, lid, "Engagement tracked", 201);
}

Reply importLeads(Request& req) {
    const QJsonObject out = lead_import::run(req.membership.portfolioId, req.caller.id, req.body);
    const int imported = out.value("imported").toInt();
    return envelope::ok(
        out, imported ? QStringLiteral("%1 lead%2 imported").arg(imported).arg(imported == 1 ? "" : "s")
                      : QStringLiteral("Preview ready"));
}

Reply analytics(Request& req) {
    return envelope::ok(lead_records::analytics(req.membership.portfolioId));
}

} // namespace

void registerLeadRoutes(Router& router) {
    const QString base = "/acquisition/leads";
    router.add("GET", base, Access::portfolio("leadcontroller.index"), listLeads);
    router.add("POST", base, Access::portfolio("leadcontroller.store"), createLead);
    router.add("POST", base + "/import", Access::portfolio("leadcontroller.import"), importLeads);
    router.add("GET", base + "/:lid", Access::portfolio("leadcontroller.show"), showLead);
    router.add("PUT", base + "/:lid", Access::portfolio("leadcontroller.update"), updateLead);
    router.add("PATCH", base + "/:lid", Access::portfolio("leadcontroller.update"), updateLead);
    router.add("PATCH", base + "/:lid/status", Access::portfolio("leadcontroller.update"), updateStatus);
    router.add("POST", base + "/:lid/assign", Access::portfolio("leadcontroller.assign"), assignLead);
    router.add("POST", base + "/:lid/convert", Access::portfolio("leadcontroller.convert"), convertLead);
    router.add("POST", base + "/:lid/notes", Access::portfolio("leadcontroller.update"), addNote);
    router.add("POST", base + "/:lid/engagement", Access::portfolio("leadcontroller.update"),
               trackEngagement);
    router.add("GET", "/acquisition/analytics", Access::portfolio("leadcontroller.getanalytics"), analytics);
}
