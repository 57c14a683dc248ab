// The hosting service plans a catalogue service can be linked to. Hosting is not
// part of this service yet: there are no plans, so the list is empty and a link
// names a plan that does not exist.
#include "ProductRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"

#include <QJsonArray>

namespace {

Reply listPlans(Request&) {
    return envelope::ok(QJsonObject{{"items", QJsonArray{}}});
}

Reply linkPlan(Request& req) {
    Validation v(req.body);
    const auto plan = v.integer("service_plan_id", 1, std::numeric_limits<qint64>::max());
    const auto product = v.integer("product_id", 1, std::numeric_limits<qint64>::max());
    if (!plan && !v.hasErrors()) v.reject("service_plan_id", "The service_plan_id field is required.");
    if (!product && !v.hasErrors()) v.reject("product_id", "The product_id field is required.");
    v.check();
    product_records::product(req.membership.portfolioId, *product); // 404 when not the portfolio's
    throw HttpError{404, "Service plan not found", {}};
}

} // namespace

void registerHostingPlanRoutes(Router& router) {
    router.add("GET", "/hosting-manager/service-plans", Access::signedIn(), listPlans);
    router.add("POST", "/hosting-manager/service-plans/link-service",
               Access::portfolio("productcontroller.update"), linkPlan);
}
