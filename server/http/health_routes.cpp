#include "Router.h"

#include "storage/Database.h"

void registerHealthRoutes(Router& router) {
    router.add("GET", "/health", Access::open(), [](Request&) {
        sql::scalar("SELECT 1"); // the database answers too
        return envelope::ok(QJsonObject{{"status", "ok"}, {"service", "norvy-server"}, {"version", "0.1.0"}});
    });
}
