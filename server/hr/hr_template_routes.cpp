// Policy templates under /policies/templates and contract templates under /contracts/templates:
// the list (the built-in ones on first use), create, change, delete.
#include "HrTemplateRecords.h"
#include "http/Envelope.h"
#include "http/Router.h"

namespace {

void addKind(Router& router, const QString& base, const QString& kind) {
    router.add("GET", base, Access::portfolio("hrtemplatecontroller.index"), [kind](Request& req) {
        const QJsonArray all = hr_template_records::list(req.membership.portfolioId, kind);
        return envelope::ok(QJsonObject{{"templates", all}, {"items", all}});
    });
    router.add("POST", base, Access::portfolio("hrtemplatecontroller.store"), [kind](Request& req) {
        return envelope::ok(QJsonObject{{"template", hr_template_records::create(req.membership.portfolioId,
                                                                                 kind, req.body)}},
                            "Template created", 201);
    });
    const auto update = [kind](Request& req) {
        return envelope::ok(
            QJsonObject{{"template", hr_template_records::update(req.membership.portfolioId, kind,
                                                                 req.idParam("id"), req.body)}},
            "Template updated");
    };
    router.add("PATCH", base + "/:id", Access::portfolio("hrtemplatecontroller.update"), update);
    router.add("PUT", base + "/:id", Access::portfolio("hrtemplatecontroller.update"), update);
    router.add("DELETE", base + "/:id", Access::portfolio("hrtemplatecontroller.destroy"),
               [kind](Request& req) {
                   hr_template_records::remove(req.membership.portfolioId, kind, req.idParam("id"));
                   return envelope::ok(QJsonObject{}, "Template deleted");
               });
}

} // namespace

void registerHrTemplateRoutes(Router& router) {
    addKind(router, "/portfolios/:pid/policies/templates", "policy");
    addKind(router, "/portfolios/:pid/contracts/templates", "contract");
}
