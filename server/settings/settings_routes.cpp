// A portfolio's settings: each category read and saved whole, one setting, the export, the
// import (all or nothing) and the reset of a category.
#include "SettingRegistry.h"
#include "SettingValues.h"
#include "http/Envelope.h"
#include "http/HttpError.h"
#include "http/Router.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QJsonObject categoryReply(qint64 pid, const settings::Category& c) {
    QJsonArray definitions;
    for (const settings::Setting* s : settings::of(c.key))
        definitions.append(settings::describe(*s));
    return {{"category", QJsonObject{{"key", c.key}, {"title", c.title}, {"description", c.description}}},
            {"settings", settings::read(pid, c.key)},
            {"definitions", definitions}};
}

void addCategory(Router& router, const QString& path, const QString& category, const QString& writeMethod) {
    const settings::Category* c = settings::category(category);
    router.add("GET", "/portfolios/:pid/settings/" + path, Access::portfolio("settingscontroller.show"),
               [c](Request& req) { return envelope::ok(categoryReply(req.membership.portfolioId, *c)); });
    router.add(writeMethod, "/portfolios/:pid/settings/" + path,
               Access::portfolio("settingscontroller.update"), [c](Request& req) {
                   settings::write(req.membership.portfolioId, c->key, req.body);
                   return envelope::ok(categoryReply(req.membership.portfolioId, *c),
                                       c->title + " updated successfully.");
               });
}

Reply showAll(Request& req) {
    return envelope::ok(QJsonObject{{"settings", settings::exportAll(req.membership.portfolioId)}});
}

Reply showOne(Request& req) {
    const QString name = req.params.value("name");
    const settings::Setting* s = settings::find(name);
    if (!s) throw HttpError{404, "Setting not found", {}};
    return envelope::ok(QJsonObject{{"key", s->key},
                                    {"category", s->category},
                                    {"value", settings::value(req.membership.portfolioId, s->key)},
                                    {"definition", settings::describe(*s)}});
}

Reply updateAny(Request& req) {
    const int n = settings::write(req.membership.portfolioId, {}, req.body);
    return envelope::ok(QJsonObject{{"updated", n}}, "Settings saved");
}

Reply exportSettings(Request& req) {
    const QString format = req.queryValue("format");
    if (!format.isEmpty() && format != "json")
        throw validationError({{"format", QJsonArray{"Only json is offered."}}});
    return envelope::ok(QJsonObject{{"format", "norvy-settings"},
                                    {"version", 1},
                                    {"settings", settings::exportAll(req.membership.portfolioId)}});
}

// The file as "file" in a form, or the exported document itself as the JSON body.
Reply importSettings(Request& req) {
    QJsonObject document = req.body;
    if (const UploadedFile* f = req.file("file")) {
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(f->content, &error);
        if (error.error != QJsonParseError::NoError)
            throw validationError({{"file", QJsonArray{"The file is not JSON: " + error.errorString()}}},
                                  "Nothing was imported");
        if (!parsed.isObject())
            throw validationError({{"file", QJsonArray{"Not a settings file: it has no settings."}}},
                                  "Nothing was imported");
        document = parsed.object();
    }
    const int n = settings::importAll(req.membership.portfolioId, document);
    return envelope::ok(QJsonObject{{"imported", n}}, "Settings imported successfully.");
}

Reply resetSettings(Request& req) {
    const QString category = req.body.value("category").toString();
    if (!category.isEmpty() && !settings::category(category))
        throw validationError({{"category", QJsonArray{"No such settings category."}}});
    settings::reset(req.membership.portfolioId, category);
    return envelope::ok(QJsonObject{{"category", category}}, "Settings reset to defaults.");
}
} // namespace

void registerSettingsRoutes(Router& router) {
    const QString base = "/portfolios/:pid/settings";
    addCategory(router, "company", "company", "PUT");
    addCategory(router, "invoice", "invoice", "PUT");
    addCategory(router, "tax", "tax", "PUT");
    addCategory(router, "notifications", "notification", "PATCH");
    // The payroll category is served by payroll's own routes (its automatic run's rules); its
    // values are read and written here through to payroll's store (ModuleStores).
    addCategory(router, "security", "security", "PUT");
    addCategory(router, "integration", "integration", "PUT");
    router.add("GET", base, Access::portfolio("settingscontroller.show"), showAll);
    router.add("PUT", base, Access::portfolio("settingscontroller.update"), updateAny);
    router.add("GET", base + "/export", Access::portfolio("settingscontroller.export"), exportSettings);
    router.add("POST", base + "/import", Access::portfolio("settingscontroller.update"), importSettings);
    router.add("POST", base + "/reset", Access::portfolio("settingscontroller.update"), resetSettings);
    router.add("GET", base + "/:name", Access::portfolio("settingscontroller.show"), showOne);
}
