// Documents issued to employees, under the API words "policies", "warnings" and "terminations":
// the list, create (filed as a PDF among the employee's documents), change, delete, the
// acknowledgment link sent by e-mail, the PDF and the PDF sent by e-mail.
#include "EmployeeFiling.h"
#include "HrDocumentPdf.h"
#include "HrDocumentRecords.h"
#include "core/Outbox.h"
#include "core/ServerConfig.h"
#include "http/Envelope.h"
#include "http/HttpError.h"
#include "http/Router.h"

#include <QUrl>

namespace {

using hr_document_records::Kind;

// One of the three families of routes: its kind, API word, permission prefix and the word its
// messages use.
struct Family {
    Kind kind;
    QString word, controller, noun;
};

qint64 pidOf(const Request& req) {
    return req.membership.portfolioId;
}

Reply answer(const QJsonObject& document, const QString& message, int status = 200, QJsonObject more = {}) {
    more.insert("policy", document);
    more.insert("document", document);
    const QString kind = document.value("record_kind").toString();
    if (kind != "policy") more.insert(kind, document);
    return envelope::ok(more, message, status);
}

Reply create(const Family& f, Request& req) {
    const QJsonObject created = hr_document_records::create(pidOf(req), f.kind, req.body);
    const QJsonObject filing = hr_filing::file(pidOf(req), created);
    return answer(hr_document_records::one(pidOf(req), created.value("id").toInteger()),
                  filing.value("filed").toBool() ? "Document created and filed with the employee"
                                                 : "Document created",
                  201, filing);
}

Reply update(const Family& f, Request& req) {
    return answer(hr_document_records::update(pidOf(req), f.kind, req.idParam("id"), req.body),
                  f.noun + " updated");
}

QString link(const QString& token) {
    return ServerConfig::current().serviceLinkBase + "/v1/public/acknowledgments/" +
           QString::fromLatin1(QUrl::toPercentEncoding(token));
}

Reply send(const Family& f, Request& req) {
    const qint64 pid = pidOf(req), id = req.idParam("id");
    const QString token = hr_document_records::issueLink(pid, f.kind, id);
    const QJsonObject d = hr_document_records::one(pid, id);
    const QString business = hr_document_records::businessName(pid);
    const QString to = d.value("employee_email").toString();
    const outbox::Delivery delivery =
        outbox::put(pid, to, d.value("title").toString() + " from " + business,
                    "Dear " + d.value("first_name").toString() + ",\n\n" + business + " has issued you \"" +
                        d.value("title").toString() +
                        "\". Please read it and acknowledge that you have received it:\n\n" + link(token) +
                        "\n\nOpening the link does not acknowledge the document; you do that on the page.\n");
    QJsonObject more{{"email", delivery.json(to)}};
    if (!ServerConfig::current().serviceLinkPublic) more.insert("link_note", ServerConfig::linksLeftOut());
    return answer(d, "Acknowledgment link sent. " + delivery.text(to), 200, more);
}

Reply pdf(const Family& f, Request& req) {
    const qint64 pid = pidOf(req);
    const QJsonObject d = hr_document_records::one(pid, req.idParam("id"), f.kind);
    Reply reply;
    reply.file = hr_document_pdf::pdf(pid, d);
    reply.contentType = "application/pdf";
    const QString disposition = req.queryValue("inline") == "1" ? "inline" : "attachment";
    reply.headers = {{"Content-Disposition",
                      (disposition + "; filename=\"" + hr_document_pdf::fileName(d) + "\"").toUtf8()},
                     {"Cache-Control", "no-store"}};
    return reply;
}

Reply emailPdf(const Family& f, Request& req) {
    const qint64 pid = pidOf(req);
    const QJsonObject d = hr_document_records::one(pid, req.idParam("id"), f.kind);
    const QString to = d.value("employee_email").toString().trimmed();
    if (to.isEmpty())
        throw validationError({{"employee_id", QJsonArray{"The employee has no e-mail address."}}},
                              "The employee has no e-mail address.");
    const QString business = hr_document_records::businessName(pid);
    const outbox::Delivery delivery = outbox::put(
        pid, to, d.value("title").toString() + " from " + business,
        "Dear " + d.value("first_name").toString() + ",\n\nAttached is \"" + d.value("title").toString() +
            "\" from " + business + ".\n",
        {outbox::Attachment{hr_document_pdf::fileName(d), "application/pdf", hr_document_pdf::pdf(pid, d)}});
    return answer(d, "PDF emailed. " + delivery.text(to), 200, {{"email", delivery.json(to)}});
}

} // namespace

void registerHrDocumentRoutes(Router& router) {
    for (const Family& f :
         {Family{Kind::Policy, "policies", "policycontroller", "Policy"},
          Family{Kind::Warning, "warnings", "warningcontroller", "Warning"},
          Family{Kind::Termination, "terminations", "terminationcontroller", "Termination"}}) {
        const QString base = "/portfolios/:pid/" + f.word, c = f.controller;
        const auto with = [f](Reply (*handler)(const Family&, Request&)) {
            return [f, handler](Request& req) { return handler(f, req); };
        };
        router.add("GET", base, Access::portfolio(c + ".index"), [f](Request& req) {
            const QJsonArray all = hr_document_records::list(pidOf(req), f.kind);
            return envelope::ok(QJsonObject{{f.word, all}, {"items", all}});
        });
        router.add("POST", base, Access::portfolio(c + ".store"), with(create));
        router.add("GET", base + "/:id", Access::portfolio(c + ".show"), [f](Request& req) {
            return answer(hr_document_records::one(pidOf(req), req.idParam("id"), f.kind), "OK");
        });
        router.add("PATCH", base + "/:id", Access::portfolio(c + ".update"), with(update));
        router.add("PUT", base + "/:id", Access::portfolio(c + ".update"), with(update));
        router.add("DELETE", base + "/:id", Access::portfolio(c + ".destroy"), [f](Request& req) {
            hr_document_records::remove(pidOf(req), f.kind, req.idParam("id"));
            return envelope::ok(QJsonObject{}, f.noun + " deleted");
        });
        router.add("POST", base + "/:id/send", Access::portfolio(c + ".send"), with(send));
        router.add("GET", "/" + f.word + "/:id/pdf", Access::portfolio(c + ".show"), with(pdf));
        router.add("POST", "/" + f.word + "/:id/email-pdf", Access::portfolio(c + ".send"), with(emailPdf));
    }
}
