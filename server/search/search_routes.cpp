// The header's search: the portfolio's invoices, clients, projects, quotes and tasks whose words
// hold the text, at most five of each, each kind only for a member who may see its list.
#include "SearchRecords.h"
#include "http/Envelope.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "identity/Authorisation.h"

#include <QJsonObject>

namespace {
constexpr int kPerKind = 5;

Reply search(Request& req) {
    QueryReader q(req);
    const QString text = q.text("q", 100).trimmed().toLower();
    q.check();
    const qint64 pid = req.membership.portfolioId;
    struct Kind {
        const char* name;
        const char* permission;
        QJsonArray (*find)(qint64, const QString&, int);
    };
    static const Kind kinds[] = {
        {"invoices", "invoicecontroller.index", search_records::invoices},
        {"clients", "clientcontroller.index", search_records::clients},
        {"projects", "projectcontroller.index", search_records::projects},
        {"quotes", "quotecontroller.index", search_records::quotes},
        {"tasks", "taskcontroller.index", search_records::tasks},
    };
    QJsonObject out{{"query", text}};
    for (const Kind& k : kinds)
        out.insert(k.name, text.isEmpty() || !authorisation::holds(pid, req.caller.id, k.permission)
                               ? QJsonArray()
                               : k.find(pid, text, kPerKind));
    return envelope::ok(out);
}
} // namespace

void registerSearchRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/search", Access::portfolio("searchcontroller.index"), search);
}
