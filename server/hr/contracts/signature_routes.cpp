// The employer's signatures contracts are sent with: list, add (drawn or uploaded image), the
// default mark, delete, and the image, read only by members who may see contracts.
#include "SignatureRecords.h"
#include "http/Envelope.h"
#include "http/Router.h"

void registerSignatureRoutes(Router& router) {
    const QString base = "/portfolios/:pid/contracts/employer-signatures";
    const auto pid = [](const Request& req) { return req.membership.portfolioId; };
    router.add("GET", base, Access::portfolio("contractcontroller.index"), [pid](Request& req) {
        const QJsonArray all = signature_records::list(pid(req));
        return envelope::ok(QJsonObject{{"signatures", all}, {"items", all}});
    });
    router.add("POST", base, Access::portfolio("employersignaturecontroller.store"), [pid](Request& req) {
        return envelope::ok(QJsonObject{{"signature", signature_records::create(pid(req), req.body)}},
                            "Employer signature created", 201);
    });
    router.add("POST", base + "/:sid/default", Access::portfolio("employersignaturecontroller.store"),
               [pid](Request& req) {
                   signature_records::setDefault(pid(req), req.idParam("sid"));
                   return envelope::ok(
                       QJsonObject{{"signature", signature_records::one(pid(req), req.idParam("sid"))}},
                       "Default signature set");
               });
    router.add("DELETE", base + "/:sid", Access::portfolio("employersignaturecontroller.destroy"),
               [pid](Request& req) {
                   signature_records::remove(pid(req), req.idParam("sid"));
                   return envelope::ok(QJsonObject{}, "Signature deleted");
               });
    router.add(
        "GET", base + "/:sid/image", Access::portfolio("contractcontroller.index"), [pid](Request& req) {
            const auto image = signature_records::image(pid(req), req.idParam("sid"));
            Reply reply;
            reply.file = image.bytes;
            reply.contentType = image.type;
            reply.headers = {{"Cache-Control", "private, no-store"}, {"X-Content-Type-Options", "nosniff"}};
            return reply;
        });
}
