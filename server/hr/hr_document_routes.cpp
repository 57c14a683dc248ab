// Documents issued to employees, under the API word "policies": the list, create (filed as a PDF
// among the employee's documents), change, delete, the acknowledgment link sent by e-mail, the
// PDF and the PDF sent by e-mail.
#include "HrDocumentPdf.h"
#include "HrDocumentRecords.h"
#include "core/Outbox.h"
#include "core/ServerConfig.h"
#include "http/Envelope.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "payroll/EmployeeFiles.h"

#include <QDate>
#include <QUrl>

namespace {

qint64 pidOf(const Request& req) {
    return req.membership.portfolioId;
}

Reply answer(const QJsonObject& document, const QString& message, int status = 200, QJsonObject more = {}) {
    more.insert("policy", document);
    more.insert("document", document);
    return envelope::ok(more, message, status);
}

// Files the document's PDF among the employee's documents; the document stands when it cannot.
QJsonObject file(qint64 pid, const QJsonObject& d) {
    try {
        const UploadedFile pdf{"file", hr_document_pdf::fileName(d), "application/pdf",
                               hr_document_pdf::pdf(pid, d)};
        const QJsonObject filed = employee_files::addDocument(
            pid, d.value("employee_id").toInteger(), d.value("employee_key").toString(), pdf,
            {{"document_type", "supporting_document"},
             {"title", d.value("title")},
             {"issue_date", QDate::currentDate().toString(Qt::ISODate)},
             {"notes", "Filed from HR documents when it was issued."}});
        hr_document_records::setFiled(d.value("id").toInteger(), filed.value("id").toInteger());
        return {{"filed", true}};
    } catch (const HttpError& e) {
        return {{"filed", false},
                {"filing_message",
                 "The document was created but could not be filed with the employee: " + e.message}};
    }
}

Reply create(Request& req) {
    const QJsonObject created = hr_document_records::create(pidOf(req), req.body);
    const QJsonObject filing = file(pidOf(req), created);
    return answer(hr_document_records::one(pidOf(req), created.value("id").toInteger()),
                  filing.value("filed").toBool() ? "Document created and filed with the employee"
                                                 : "Document created",
                  201, filing);
}

Reply update(Request& req) {
    return answer(hr_document_records::update(pidOf(req), req.idParam("id"), req.body), "Document updated");
}

QString link(const QString& token) {
    return ServerConfig::current().serviceLinkBase + "/v1/public/acknowledgments/" +
           QString::fromLatin1(QUrl::toPercentEncoding(token));
}

Reply send(Request& req) {
    const qint64 pid = pidOf(req), id = req.idParam("id");
    const QString token = hr_document_records::issueLink(pid, id);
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

Reply pdf(Request& req) {
    const qint64 pid = pidOf(req);
    const QJsonObject d = hr_document_records::one(pid, req.idParam("id"));
    Reply reply;
    reply.file = hr_document_pdf::pdf(pid, d);
    reply.contentType = "application/pdf";
    const QString disposition = req.queryValue("inline") == "1" ? "inline" : "attachment";
    reply.headers = {{"Content-Disposition",
                      (disposition + "; filename=\"" + hr_document_pdf::fileName(d) + "\"").toUtf8()},
                     {"Cache-Control", "no-store"}};
    return reply;
}

Reply emailPdf(Request& req) {
    const qint64 pid = pidOf(req);
    const QJsonObject d = hr_document_records::one(pid, req.idParam("id"));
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
    const QString base = "/portfolios/:pid/policies";
    router.add("GET", base, Access::portfolio("policycontroller.index"), [](Request& req) {
        const QJsonArray all = hr_document_records::list(pidOf(req));
        return envelope::ok(QJsonObject{{"policies", all}, {"items", all}});
    });
    router.add("POST", base, Access::portfolio("policycontroller.store"), create);
    router.add("GET", base + "/:id", Access::portfolio("policycontroller.show"), [](Request& req) {
        return answer(hr_document_records::one(pidOf(req), req.idParam("id")), "OK");
    });
    router.add("PATCH", base + "/:id", Access::portfolio("policycontroller.update"), update);
    router.add("PUT", base + "/:id", Access::portfolio("policycontroller.update"), update);
    router.add("DELETE", base + "/:id", Access::portfolio("policycontroller.destroy"), [](Request& req) {
        hr_document_records::remove(pidOf(req), req.idParam("id"));
        return envelope::ok(QJsonObject{}, "Policy deleted");
    });
    router.add("POST", base + "/:id/send", Access::portfolio("policycontroller.send"), send);
    router.add("GET", "/policies/:id/pdf", Access::portfolio("policycontroller.show"), pdf);
    router.add("POST", "/policies/:id/email-pdf", Access::portfolio("policycontroller.send"), emailPdf);
}
