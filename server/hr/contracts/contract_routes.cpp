// Contracts to employees and clients: the list, create (an employee's filed unsigned among their
// documents), change (a sent one as a new version), delete, sending for signature with an employer
// signature, the PDF (unsigned or signed) and the PDF by e-mail.
#include "../EmployeeFiling.h"
#include "../HrDocumentRecords.h"
#include "ContractPdf.h"
#include "ContractRecords.h"
#include "SignatureRecords.h"
#include "core/Outbox.h"
#include "core/ServerConfig.h"
#include "http/Envelope.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"

#include <QUrl>

namespace {

qint64 pidOf(const Request& req) {
    return req.membership.portfolioId;
}

Reply answer(const QJsonObject& c, const QString& message, int status = 200, QJsonObject more = {}) {
    more.insert("contract", c);
    return envelope::ok(more, message, status);
}

// Files an employee's contract with them: unsigned when made, the signed copy in its place once signed.
QJsonObject fileWithEmployee(qint64 pid, const QJsonObject& c, const QByteArray& pdf, bool signedCopy) {
    if (c.value("employee_id").isNull()) return {};
    try {
        const qint64 filed = hr_filing::fileWithEmployee(
            pid,
            {c.value("employee_id").toInteger(), c.value("filed_document_id").toInteger(),
             c.value("employee_key").toString(), contract_pdf::fileName(c, signedCopy),
             c.value("title").toString() + (signedCopy ? " (signed)" : ""),
             signedCopy ? "Signed electronically by " + c.value("signed_by_name").toString() + "."
                        : QStringLiteral("Filed from Contracts when it was created; replaced by the signed "
                                         "copy once signed."),
             pdf});
        contract_records::setFiled(c.value("id").toInteger(), filed);
        return {{"filed", true}};
    } catch (const HttpError& e) {
        return {{"filed", false},
                {"filing_message",
                 "The contract was created but could not be uploaded to the employee profile: " + e.message}};
    }
}

Reply create(Request& req) {
    const qint64 pid = pidOf(req);
    const QJsonObject c = contract_records::create(pid, req.body);
    QJsonObject filing;
    if (!c.value("employee_id").isNull()) {
        try {
            filing = fileWithEmployee(pid, c, contract_pdf::printUnsigned(pid, c), false);
        } catch (const HttpError& e) {
            filing = {
                {"filed", false},
                {"filing_message",
                 "The contract was created but could not be uploaded to the employee profile: " + e.message}};
        }
    }
    const bool filed = filing.value("filed").toBool();
    return answer(
        contract_records::one(pid, c.value("id").toInteger()),
        filed ? "Employee contract created and uploaded to employee profile"
              : (c.value("client_id").isNull() ? "Employee contract created" : "Client contract created"),
        201, filing);
}

Reply update(Request& req) {
    const qint64 pid = pidOf(req), id = req.idParam("id");
    const QJsonObject c = contract_records::update(pid, id, req.body);
    const bool newVersion = c.value("id").toInteger() != id;
    return answer(c,
                  newVersion
                      ? "The contract was sent, so the change was saved as a new version; the old link "
                        "no longer works."
                      : "Contract updated",
                  newVersion ? 201 : 200);
}

QString link(const QString& token) {
    return ServerConfig::current().serviceLinkBase + "/v1/public/contracts/" +
           QString::fromLatin1(QUrl::toPercentEncoding(token));
}

Reply send(Request& req) {
    const qint64 pid = pidOf(req), id = req.idParam("id");
    QJsonObject c = contract_records::one(pid, id);
    Validation v(req.body);
    qint64 signatureId = 0;
    if (req.body.contains("employer_signature_id"))
        signatureId = v.integer("employer_signature_id", 1, std::numeric_limits<qint64>::max()).value_or(0);
    else
        for (const QJsonValue& s : signature_records::list(pid))
            if (s.toObject().value("is_default").toBool()) signatureId = s.toObject().value("id").toInteger();
    if (signatureId == 0 && !v.rejected("employer_signature_id"))
        v.reject("employer_signature_id", "Select an employer signature");
    v.check();
    const QString to = c.value("party_email").toString().trimmed();
    if (to.isEmpty())
        throw validationError({{c.value("client_id").isNull() ? "employee_id" : "client_id",
                                QJsonArray{"The party has no e-mail address to send the link to."}}},
                              "The party has no e-mail address to send the link to.");
    const QJsonObject signature = signature_records::one(pid, signatureId);
    c.insert("employer_signer_name", signature.value("name"));
    c.insert("employer_signer_position", signature.value("position"));
    signature_records::Image image;
    if (!signature.value("signature_path").isNull()) image = signature_records::image(pid, signatureId);
    const QByteArray pdf = contract_pdf::printUnsigned(pid, c, image.bytes, image.type);
    const QString token = contract_records::send(pid, id, {signatureId, pdf});
    const QJsonObject sent = contract_records::one(pid, id);
    const QString business = hr_document_records::businessName(pid);
    const outbox::Delivery delivery = outbox::put(
        pid, to, "Please sign: " + c.value("title").toString(),
        "Dear " + c.value("party_name").toString() + ",\n\n" + business + " has sent you \"" +
            c.value("title").toString() + "\" to read and sign:\n\n" + link(token) +
            "\n\nThe link works until " + sent.value("sign_token_expires_at").toString().left(10) +
            ". Opening it signs nothing; you sign on the page, or decline with a reason.\n");
    QJsonObject more{{"email", delivery.json(to)},
                     {"sign_token", token},
                     {"sign_link", link(token)},
                     {"data", QJsonObject{{"sign_token", token},
                                          {"sign_token_expires_at", sent.value("sign_token_expires_at")},
                                          {"status", "sent"}}}};
    if (!ServerConfig::current().serviceLinkPublic) more.insert("link_note", ServerConfig::linksLeftOut());
    return answer(sent, "Signing link sent. " + delivery.text(to), 200, more);
}

// The unsigned copy is the exact PDF the signer was shown once sent, else a fresh preview; the
// signed copy exists once signed.
QByteArray pdfOf(qint64 pid, const QJsonObject& c, bool unsignedCopy) {
    if (!unsignedCopy && c.value("status").toString() == "signed") return contract_pdf::signedCopy(pid, c);
    if (!c.value("sent_pdf_sha256").toString().isEmpty())
        return contract_records::sentPdf(pid, c.value("id").toInteger());
    return contract_pdf::printUnsigned(pid, c);
}

Reply pdf(Request& req) {
    const qint64 pid = pidOf(req);
    const QJsonObject c = contract_records::one(pid, req.idParam("id"));
    const bool unsignedCopy = req.queryValue("unsigned") == "1" || c.value("status").toString() != "signed";
    Reply reply;
    reply.file = pdfOf(pid, c, unsignedCopy);
    reply.contentType = "application/pdf";
    const QString disposition = req.queryValue("inline") == "1" ? "inline" : "attachment";
    reply.headers = {
        {"Content-Disposition",
         (disposition + "; filename=\"" + contract_pdf::fileName(c, !unsignedCopy) + "\"").toUtf8()},
        {"Cache-Control", "no-store"}};
    return reply;
}

Reply emailPdf(Request& req) {
    const qint64 pid = pidOf(req);
    const QJsonObject c = contract_records::one(pid, req.idParam("id"));
    const bool unsignedCopy = req.queryValue("unsigned") == "1" || c.value("status").toString() != "signed";
    const QString to = c.value("party_email").toString().trimmed();
    if (to.isEmpty())
        throw validationError({{"employee_id", QJsonArray{"The party has no e-mail address."}}},
                              "The party has no e-mail address.");
    const QString business = hr_document_records::businessName(pid);
    const outbox::Delivery delivery =
        outbox::put(pid, to, c.value("title").toString() + " from " + business,
                    "Dear " + c.value("party_name").toString() + ",\n\nAttached is " +
                        (unsignedCopy ? "" : "the signed copy of ") + "\"" + c.value("title").toString() +
                        "\" from " + business + ".\n",
                    {outbox::Attachment{contract_pdf::fileName(c, !unsignedCopy), "application/pdf",
                                        pdfOf(pid, c, unsignedCopy)}});
    return answer(c, "Email sent. " + delivery.text(to), 200, {{"email", delivery.json(to)}});
}

} // namespace

// Files a contract's signed copy with its employee, in place of the unsigned one.
void fileSignedContract(qint64 pid, const QJsonObject& c, const QByteArray& pdf) {
    fileWithEmployee(pid, c, pdf, true);
}

void registerContractRoutes(Router& router) {
    const QString base = "/portfolios/:pid/contracts";
    router.add("GET", base, Access::portfolio("contractcontroller.index"), [](Request& req) {
        const QJsonArray all = contract_records::list(pidOf(req));
        return envelope::ok(QJsonObject{{"contracts", all}, {"items", all}});
    });
    router.add("POST", base, Access::portfolio("contractcontroller.store"), create);
    router.add("GET", base + "/:id", Access::portfolio("contractcontroller.show"), [](Request& req) {
        return answer(contract_records::one(pidOf(req), req.idParam("id")), "OK");
    });
    router.add("PATCH", base + "/:id", Access::portfolio("contractcontroller.update"), update);
    router.add("PUT", base + "/:id", Access::portfolio("contractcontroller.update"), update);
    router.add("DELETE", base + "/:id", Access::portfolio("contractcontroller.destroy"), [](Request& req) {
        contract_records::remove(pidOf(req), req.idParam("id"));
        return envelope::ok(QJsonObject{}, "Contract deleted");
    });
    router.add("POST", base + "/:id/send", Access::portfolio("contractcontroller.send"), send);
    router.add("POST", "/contracts/:id/send", Access::portfolio("contractcontroller.send"), send);
    router.add("GET", "/contracts/:id/pdf", Access::portfolio("contractcontroller.show"), pdf);
    router.add("POST", "/contracts/:id/email-pdf", Access::portfolio("contractcontroller.send"), emailPdf);
}
