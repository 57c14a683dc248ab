// The payroll structure: departments and job titles with their salary bands, listed with the
// employees' department and position texts no configured record covers.
#include "StructureRecords.h"
#include "http/Router.h"

namespace {

using structure_records::Kind;

// Whichever kind is asked for, both unconfigured lists go out with the items, so the departments
// and the job titles routes each show the gaps of the two kinds.
Reply listRecords(Request& req, Kind kind) {
    const qint64 pid = req.membership.portfolioId;
    const QJsonArray items = structure_records::list(pid, kind);
    return envelope::ok(
        QJsonObject{{"items", items},
                    {"unconfigured_departments", structure_records::unconfigured(pid, Kind::Department)},
                    {"unconfigured_job_titles", structure_records::unconfigured(pid, Kind::JobTitle)}});
}

// The JSON key under which a saved record is repeated beside "data"; clients read it, unlike the
// wording from word(), which goes only into messages.
QString member(Kind kind) {
    return kind == Kind::Department ? "department" : "job_title";
}
QString word(Kind kind) {
    return kind == Kind::Department ? "Department" : "Job title";
}

Reply createRecord(Request& req, Kind kind) {
    const qint64 pid = req.membership.portfolioId;
    // The inner save runs first and its result picks the record to read back, so the reply shows
    // the record as stored and not the request body.
    const QJsonObject r = structure_records::record(pid, kind, structure_records::save(pid, kind, req.body));
    return envelope::ok(QJsonObject{{"data", r}, {member(kind), r}, {"id", r.value("id")}},
                        word(kind) + " created", 201);
}

Reply updateRecord(Request& req, Kind kind) {
    const qint64 pid = req.membership.portfolioId;
    // Passing the path's id is what makes this save an update; createRecord calls save without
    // one.
    const QJsonObject r =
        structure_records::record(pid, kind, structure_records::save(pid, kind, req.body, req.idParam("id")));
    return envelope::ok(QJsonObject{{"data", r}, {member(kind), r}, {"id", r.value("id")}},
                        word(kind) + " updated");
}

Reply deleteRecord(Request& req, Kind kind) {
    // Nothing is read back after the removal, so the reply can only repeat the id from the path.
    structure_records::remove(req.membership.portfolioId, kind, req.idParam("id"));
    return envelope::ok(QJsonObject{{"id", req.idParam("id")}}, word(kind) + " deleted");
}

} // namespace

void registerStructureRoutes(Router& router) {
    // Each handler captures kind by value, because the pair it comes from is gone once the loop
    // ends, long before a request arrives.
    for (const auto& [path, kind] : {std::pair{QString("departments"), Kind::Department},
                                     std::pair{QString("job-titles"), Kind::JobTitle}}) {
        const QString base = "/portfolios/:pid/payroll/config/" + path;
        router.add("GET", base, Access::portfolio("payrollstructurecontroller.index"),
                   [kind](Request& r) { return listRecords(r, kind); });
        router.add("POST", base, Access::portfolio("payrollstructurecontroller.store"),
                   [kind](Request& r) { return createRecord(r, kind); });
        router.add("PATCH", base + "/:id", Access::portfolio("payrollstructurecontroller.update"),
                   [kind](Request& r) { return updateRecord(r, kind); });
        // PUT shares PATCH's handler and access key, so the two verbs behave alike.
        router.add("PUT", base + "/:id", Access::portfolio("payrollstructurecontroller.update"),
                   [kind](Request& r) { return updateRecord(r, kind); });
        router.add("DELETE", base + "/:id", Access::portfolio("payrollstructurecontroller.destroy"),
                   [kind](Request& r) { return deleteRecord(r, kind); });
    }
}
