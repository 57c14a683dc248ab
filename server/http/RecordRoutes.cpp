#include "RecordRoutes.h"

void addRecordRoutes(Router& router, const RecordRoutes& r) {
    const QString one = r.base + "/:" + r.id;
    const auto key = [&r](const char* action) { return Access::portfolio(r.keys + "." + action); };
    if (r.list) router.add("GET", r.base, key("index"), r.list);
    if (r.create) router.add("POST", r.base, key("store"), r.create);
    if (r.show) router.add("GET", one, key("show"), r.show);
    if (r.update) {
        router.add("PATCH", one, key("update"), r.update);
        router.add("PUT", one, key("update"), r.update);
    }
    if (r.destroy) router.add("DELETE", one, key("destroy"), r.destroy);
}
