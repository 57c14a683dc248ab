#include "KarooPortfolio.h"

bool KarooPortfolio::start(ServerFixture& server, PdfFixture& pdf) {
    if (!pdf.start("hr-key")) return false;
    server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
    server.setEnv("NORVY_PDF_SERVICE_API_KEY", "hr-key");
    return server.start();
}

KarooPortfolio KarooPortfolio::open(ServerFixture& server, const QString& email) {
    KarooPortfolio k;
    k.owner = server.registerUser(email, "Str0ng!pass", "Johan", "Botha");
    k.token = k.owner.value("tokens").toObject().value("access_token").toString();
    k.pid = k.owner.value("portfolio").toObject().value("id").toInteger();
    server.call("PATCH", k.path(""), {{"trading_name", "Karoo Outfitters"}}, k.token);
    const QJsonObject e = server
                              .call("POST", k.path("/employees"),
                                    {{"first_name", "Thandi"},
                                     {"last_name", "Nkosi"},
                                     {"email", "thandi@karoo.co.za"},
                                     {"phone", "+27821234567"},
                                     {"position", "Store Supervisor"},
                                     {"department", "Retail"},
                                     {"hire_date", "2025-02-03"},
                                     {"salary", 14200}},
                                    k.token)
                              .record("employee");
    k.employee = e.value("id").toInteger();
    k.employeeKey = e.value("employee_key").toString();
    return k;
}
