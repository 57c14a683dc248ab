// A portfolio's saved invoice templates. The template travels as `template_json`
// (JSON text, or an object, which is stored as its compact text) or as `template`.
#include "TemplateRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The template's JSON text as it is stored; records an error when it is missing
// (and required), not a JSON object, or too large.
std::optional<QString> templateText(const QJsonObject& body, Validation& v, bool required) {
    const QString field = body.contains("template_json") ? "template_json" : "template";
    const QJsonValue value = body.value(field);
    if (value.isUndefined() || value.isNull()) {
        if (required) v.reject("template_json", "The template_json field is required.");
        return std::nullopt;
    }
    const QString text =
        value.isObject() ? QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact))
                         : value.toString();
    if (text.toUtf8().size() > template_records::kMaxTemplateBytes) {
        v.reject("template_json", "The template may be at most 256 KB.");
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        v.reject("template_json", "The template must be a JSON object.");
        return std::nullopt;
    }
    return text;
}

Reply listTemplates(Request& req) {
    return envelope::ok(QJsonObject{{"templates", template_records::list(req.membership.portfolioId)}});
}

Reply showTemplate(Request& req) {
    return envelope::ok(
        QJsonObject{{"template", template_records::get(req.membership.portfolioId, req.idParam("tid"))}});
}

Reply createTemplate(Request& req) {
    Validation v(req.body);
    const QString name = v.required("name");
    const QString description = v.text("description", Validation::kLongText);
    const auto json = templateText(req.body, v, true);
    v.check();
    const qint64 pid = req.membership.portfolioId;
    const qint64 id = template_records::insert(pid, req.caller.id, name, description, *json);
    return envelope::ok(QJsonObject{{"template", template_records::get(pid, id)}}, "Invoice template created",
                        201);
}

Reply updateTemplate(Request& req) {
    const qint64 pid = req.membership.portfolioId, tid = req.idParam("tid");
    template_records::get(pid, tid); // 404 before any change
    Validation v(req.body);
    QJsonObject changes;
    if (v.has("name")) changes.insert("name", v.required("name"));
    if (v.has("description")) changes.insert("description", v.text("description", Validation::kLongText));
    if (const auto json = templateText(req.body, v, false)) changes.insert("template_json", *json);
    v.check();
    template_records::update(pid, tid, changes);
    return envelope::ok(QJsonObject{{"template", template_records::get(pid, tid)}},
                        "Invoice template updated");
}

Reply deleteTemplate(Request& req) {
    const qint64 pid = req.membership.portfolioId, tid = req.idParam("tid");
    template_records::get(pid, tid);
    template_records::remove(pid, tid);
    return envelope::ok(QJsonObject{}, "Invoice template deleted");
}

} // namespace

void registerTemplateRoutes(Router& router) {
    router.add("GET", "/invoice-templates", Access::portfolio("invoicetemplatecontroller.index"),
               listTemplates);
    router.add("POST", "/invoice-templates", Access::portfolio("invoicetemplatecontroller.store"),
               createTemplate);
    router.add("GET", "/invoice-templates/:tid", Access::portfolio("invoicetemplatecontroller.show"),
               showTemplate);
    router.add("PATCH", "/invoice-templates/:tid", Access::portfolio("invoicetemplatecontroller.update"),
               updateTemplate);
    router.add("DELETE", "/invoice-templates/:tid", Access::portfolio("invoicetemplatecontroller.destroy"),
               deleteTemplate);
}
