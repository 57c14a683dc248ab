// Business model canvases of a portfolio (portfolio_id in the query or body): the list, the
// record, create, save (the dialog's fields or the board's nine blocks), duplicate, delete, the
// saved states, the comparison of two canvases and the export that imports back.
#include "CanvasRecords.h"
#include "http/HttpError.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "http/Validation.h"

namespace {

Reply listCanvases(Request& req) {
    QueryReader q(req);
    const QString status = q.oneOf("status", {"", "all", "draft", "active", "archived", "template"});
    const QString search = q.text("search", Validation::kShortText).trimmed();
    q.check();
    return envelope::ok(
        QJsonObject{{"canvases", canvas_records::list(req.membership.portfolioId,
                                                      status == "all" ? QString() : status, search)}});
}

Reply showCanvas(Request& req) {
    return envelope::ok(canvas_records::canvas(req.membership.portfolioId, req.idParam("id")));
}

Reply createCanvas(Request& req) {
    const auto fields = canvas_records::validated(req.body, true);
    const qint64 id = canvas_records::insert(req.membership.portfolioId, req.caller.id, fields);
    return envelope::ok(canvas_records::canvas(req.membership.portfolioId, id), "Canvas created successfully",
                        201);
}

Reply updateCanvas(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("id");
    const auto fields = canvas_records::validated(req.body, false);
    canvas_records::update(pid, id, req.caller.id, fields);
    return envelope::ok(canvas_records::canvas(pid, id), "Canvas updated successfully");
}

Reply duplicateCanvas(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    QJsonObject copy = canvas_records::canvas(pid, req.idParam("id"));
    Validation v(req.body);
    const QString name = v.text("name"), version = v.text("version", 32);
    v.check();
    copy.insert("name", name.isEmpty() ? copy.value("name").toString() + " (Copy)" : name);
    copy.insert("version", version.isEmpty() ? QStringLiteral("1.0") : version);
    const qint64 id = canvas_records::insert(pid, req.caller.id, canvas_records::validated(copy, true));
    return envelope::ok(canvas_records::canvas(pid, id), "Canvas duplicated successfully", 201);
}

Reply deleteCanvas(Request& req) {
    canvas_records::remove(req.membership.portfolioId, req.idParam("id"));
    return envelope::ok(QJsonObject{}, "Canvas deleted successfully");
}

Reply canvasRevisions(Request& req) {
    return envelope::ok(
        QJsonObject{{"revisions", canvas_records::revisions(req.membership.portfolioId, req.idParam("id"))}});
}

// Two canvases of the portfolio, named by ids=first,second (or first and second).
Reply compareCanvases(Request& req) {
    QStringList ids = req.queryValue("ids").split(',', Qt::SkipEmptyParts);
    if (ids.isEmpty()) ids = QStringList{req.queryValue("first"), req.queryValue("second")};
    QList<qint64> numbers;
    for (const QString& text : ids) {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (ok && n > 0) numbers << n;
    }
    if (numbers.size() != 2)
        throw validationError({{"ids", QJsonArray{"Name two canvases to compare: ids=first,second."}}});
    const qint64 pid = req.membership.portfolioId;
    return envelope::ok(canvas_records::compare(canvas_records::canvas(pid, numbers[0]),
                                                canvas_records::canvas(pid, numbers[1])));
}

// The canvas as a file that POST /canvas takes back: its fields and nine blocks, nothing of the
// portfolio or the people.
Reply exportCanvas(Request& req) {
    QueryReader q(req);
    const QString format = q.oneOf("format", {"", "json"});
    q.check();
    const QJsonObject c = canvas_records::canvas(req.membership.portfolioId, req.idParam("id"));
    QJsonObject out{{"format", "norvy-canvas"}, {"format_version", 1}};
    for (const char* key : {"name", "description", "notes", "version", "status"})
        out.insert(key, c.value(key));
    for (const QString& key : canvas_records::blockKeys())
        out.insert(key, c.value(key));
    return envelope::ok(out);
}

} // namespace

void registerCanvasRoutes(Router& router) {
    router.add("GET", "/canvas", Access::portfolio("canvascontroller.index"), listCanvases);
    router.add("POST", "/canvas", Access::portfolio("canvascontroller.store"), createCanvas);
    router.add("GET", "/canvas/compare", Access::portfolio("canvascontroller.index"), compareCanvases);
    router.add("GET", "/canvas/:id", Access::portfolio("canvascontroller.show"), showCanvas);
    router.add("PUT", "/canvas/:id", Access::portfolio("canvascontroller.update"), updateCanvas);
    router.add("DELETE", "/canvas/:id", Access::portfolio("canvascontroller.destroy"), deleteCanvas);
    router.add("POST", "/canvas/:id/duplicate", Access::portfolio("canvascontroller.store"), duplicateCanvas);
    router.add("GET", "/canvas/:id/revisions", Access::portfolio("canvascontroller.show"), canvasRevisions);
    router.add("GET", "/canvas/:id/export", Access::portfolio("canvascontroller.show"), exportCanvas);
}
