#pragma once
#include "Router.h"

// The usual routes of a record kept per portfolio, each under the key of its family
// ("productcontroller" + ".index", ".store", ".show", ".update", ".destroy"):
//   GET base (list)  POST base (create)  GET base/:id (show)
//   PATCH and PUT base/:id (update)  DELETE base/:id (destroy)
// A handler left empty is not registered.
struct RecordRoutes {
    QString base;                      // "/portfolios/:pid/products"
    QString keys;                      // "productcontroller"
    QString id = QStringLiteral("id"); // the record's parameter name
    Handler list, create, show, update, destroy;
};

void addRecordRoutes(Router& router, const RecordRoutes& routes);
