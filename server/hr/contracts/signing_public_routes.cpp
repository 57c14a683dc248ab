// The page a contract is signed on, opened from the e-mailed link, and the page that checks a PDF.
// The token is the only key and shows only its contract; opening the page changes nothing but the
// history's "viewed" line; signing and declining are one POST each. Reading works without script;
// the signature pad is the page's own script, allowed by a nonce, and a typed name signs where
// drawing is impossible.
#include "../HrDocumentRecords.h"
#include "ContractPdf.h"
#include "ContractRecords.h"
#include "SignatureImage.h"
#include "core/HtmlSanitiser.h"
#include "http/HttpError.h"
#include "http/PublicPage.h"
#include "http/Router.h"
#include "identity/Tokens.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>
#include <QUrl>

void fileSignedContract(qint64 pid, const QJsonObject& c, const QByteArray& pdf);

namespace {

using public_page::escape;

const char* const kPadScript = R"js(
(function () {
  var pad = document.getElementById('pad'), field = document.getElementById('signature_data_url');
  var note = document.getElementById('captured'), hint = document.getElementById('hint');
  document.getElementById('drawing').hidden = false;
  var ctx = pad.getContext('2d'), points = [], drawing = false;
  function size() {
    var r = window.devicePixelRatio || 1, box = pad.getBoundingClientRect();
    pad.width = Math.max(1, Math.round(box.width * r)); pad.height = Math.max(1, Math.round(box.height * r));
    ctx.setTransform(r, 0, 0, r, 0, 0);
    ctx.lineWidth = 2.2; ctx.strokeStyle = '#111827'; ctx.fillStyle = '#111827';
    ctx.lineJoin = 'round'; ctx.lineCap = 'round';
    field.value = ''; note.textContent = ''; hint.hidden = false;
  }
  function at(e) { var b = pad.getBoundingClientRect(); return {x: e.clientX - b.left, y: e.clientY - b.top}; }
  pad.addEventListener('pointerdown', function (e) { drawing = true; points = [at(e)]; pad.setPointerCapture(e.pointerId); });
  pad.addEventListener('pointermove', function (e) {
    if (!drawing) return;
    var p = at(e), n = points.length, q = points[n - 1];
    points.push(p); ctx.beginPath();
    if (n === 1) { ctx.moveTo(q.x, q.y); ctx.lineTo(p.x, p.y); }
    else { var o = points[n - 2]; ctx.moveTo((o.x + q.x) / 2, (o.y + q.y) / 2); ctx.quadraticCurveTo(q.x, q.y, (q.x + p.x) / 2, (q.y + p.y) / 2); }
    ctx.stroke();
  });
  function end() {
    if (!drawing) return;
    drawing = false;
    if (points.length === 1) { ctx.beginPath(); ctx.arc(points[0].x, points[0].y, 1.2, 0, 2 * Math.PI); ctx.fill(); }
    field.value = pad.toDataURL('image/png'); hint.hidden = true;
    note.textContent = 'Signature captured (' + Math.round(field.value.length / 1024) + ' KB)';
  }
  pad.addEventListener('pointerup', end); pad.addEventListener('pointerleave', end);
  document.getElementById('clear').addEventListener('click', function () { ctx.clearRect(0, 0, pad.width, pad.height); size(); });
  window.addEventListener('resize', size); size();
})();
)js";

QString shownTime(const QString& iso) {
    if (iso.isEmpty()) return "—";
    return QLocale(QLocale::English)
        .toString(QDateTime::fromString(iso, Qt::ISODateWithMs).toUTC(), "d MMM yyyy 'at' HH:mm 'UTC'");
}

// The shared page with the pad's script allowed by a nonce of this answer alone.
Reply withScript(int status, const QString& title, const QString& body) {
    const QString nonce = tokens::randomToken().left(22);
    Reply r = public_page::reply(status, title,
                                 body + "<script nonce=\"" + nonce + "\">" + QString::fromLatin1(kPadScript) +
                                     "</script>");
    for (auto& [name, value] : r.headers)
        if (name == "Content-Security-Policy")
            value =
                "default-src 'none'; script-src 'nonce-" + nonce.toLatin1() +
                "'; style-src 'unsafe-inline'; img-src 'self' data:; form-action 'self'; base-uri 'none'; "
                "frame-ancestors 'none'";
    return r;
}

Reply notFound() {
    return public_page::reply(
        404, "Unable to load contract",
        "<h1>Unable to load contract</h1><p class=\"notice error\" id=\"notice\">This link is "
        "not valid. It may have been replaced by a newer one. Check that your link is correct "
        "or request a new one.</p>");
}

QString imageTag(const contract_records::Image& i, const QString& id) {
    return "<img id=\"" + id + "\" alt=\"Signature\" style=\"max-width:100%;max-height:90px\" src=\"" +
           signature_image::dataUrl(i.bytes, i.type) + "\">";
}

Reply page(int status, const QString& token, const contract_records::Target& t,
           const QString& noticeClass = {}, const QString& notice = {}) {
    const QJsonObject c = contract_records::one(t.portfolioId, t.id);
    // Relative to the page's own address, which ends in the token.
    const QString own = escape(QString::fromLatin1(QUrl::toPercentEncoding(token)));
    const QString status_ = c.value("status").toString();
    QString body;
    if (!notice.isEmpty())
        body +=
            QStringLiteral("<p class=\"notice %1\" id=\"notice\">%2</p>").arg(noticeClass, escape(notice));
    body += QStringLiteral("<p class=\"muted\">From <strong>%1</strong></p><h1>%2</h1>")
                .arg(escape(hr_document_records::businessName(t.portfolioId)),
                     escape(c.value("title").toString("Contract")));
    body +=
        QStringLiteral("<p class=\"muted\">Issued to <strong id=\"issued\">%1</strong> · Status: <strong "
                       "id=\"status\">%2</strong></p>")
            .arg(escape(c.value("party_name").toString("Employee")), escape(status_ == "signed" ? "Signed"
                                                                            : status_.isEmpty() ? "Pending"
                                                                                                : status_));
    const QString body_ = html_sanitiser::clean(c.value("body_html").toString());
    body +=
        "<div id=\"contract\" style=\"border:1px solid #e4e7eb;border-radius:8px;padding:16px;margin:12px "
        "0\">" +
        (body_.isEmpty() ? QStringLiteral("<p>No content</p>") : body_) + "</div>";
    try {
        body += "<p class=\"muted\">Signed for " + escape(hr_document_records::businessName(t.portfolioId)) +
                " by " + escape(c.value("employer_signer_name").toString()) + "</p>" +
                imageTag(contract_records::employerImage(t.portfolioId, t.id), "employer-signature");
    } catch (const HttpError&) {
    }
    if (status_ == "signed") {
        QString image = "No signature image stored.";
        try {
            image = imageTag(contract_records::signerImage(t.portfolioId, t.id), "signer-signature");
        } catch (const HttpError&) {
        }
        body += "<div id=\"record\"><h2>Contract Acknowledged</h2><p>This contract has been acknowledged "
                "electronically.</p><p>Signer: <strong>" +
                escape(c.value("signed_by_name").toString()) +
                "</strong><br>Signed At: " + escape(shownTime(c.value("signed_at").toString())) +
                "<br>IP: " + escape(c.value("signer_address").toString("—")) + "</p><p>Signature Image:<br>" +
                image + "</p>" + "<p><a class=\"button secondary\" id=\"download\" href=\"" + own +
                "/pdf\">Download the signed PDF</a></p></div>";
    } else if (status_ == "expired") {
        body += "<p class=\"notice error\" id=\"expired\">This signing link has expired. Ask " +
                escape(hr_document_records::businessName(t.portfolioId)) + " for a new one.</p>";
    } else if (status_ == "declined") {
        body += "<p class=\"notice info\" id=\"declined\">You declined this contract on " +
                escape(shownTime(c.value("declined_at").toString())) + ".</p>";
    } else if (status_ == "sent") {
        body += "<p><a class=\"button secondary\" id=\"download\" href=\"" + own +
                "/pdf\">Download the PDF you are "
                "signing</a></p>";
        body +=
            "<form method=\"post\" id=\"sign\"><p><label><input type=\"checkbox\" name=\"agree\" value=\"1\" "
            "id=\"agree\" required> I have read and agree to the full terms of this contract and confirm my "
            "intent to sign it electronically. I understand this electronic signature is legally "
            "binding.</label></p><p><label for=\"name\"> Type your full name as signature</label><br><input "
            "id=\"name\" name=\"name\" type=\"text\" maxlength=\"200\" required autocomplete=\"name\" "
            "placeholder=\"Thandiwe Nkosi\" value=\"" +
            escape(c.value("party_name").toString()) +
            "\" style=\"width:100%;padding:8px;margin-top:6px;font:inherit\"></p>"
            "<div id=\"drawing\" hidden><p>Draw Signature (mouse or finger)</p><canvas id=\"pad\" "
            "style=\"width:100%;height:160px;border:1px dashed #9aa5b1;border-radius:8px;touch-action:none;"
            "background:#fff\"></canvas><p class=\"muted\"><span id=\"hint\">Sign here</span> <span "
            "id=\"captured\"></span> <button type=\"button\" class=\"secondary\" "
            "id=\"clear\">Clear</button></p>"
            "</div><input type=\"hidden\" name=\"signature_data_url\" id=\"signature_data_url\" value=\"\">"
            "<p class=\"muted\">Without a drawing, your typed name is your signature.</p><div "
            "class=\"actions\"><button type=\"submit\" class=\"primary\" id=\"submit\">Acknowledge "
            "Contract</button></div></form>";
        body += "<details><summary>Decline to sign</summary><form method=\"post\" action=\"" + own +
                "/decline\" id=\"decline\"><p><label for=\"reason\">Why do you decline?</label><br><textarea "
                "id=\"reason\" name=\"reason\" maxlength=\"2000\" required rows=\"3\" "
                "style=\"width:100%;font:inherit\"></textarea></p><button type=\"submit\" class=\"danger\" "
                "id=\"decline-submit\">Decline</button></form></details>";
    } else {
        body += "<p class=\"notice error\">This version of the contract is no longer open for signing.</p>";
    }
    body += "<p class=\"muted\" style=\"text-align:center\">Powered by NorvyHR • Secure e-signature link</p>";
    return status_ == "sent" ? withScript(status, c.value("title").toString(), body)
                             : public_page::reply(status, c.value("title").toString(), body);
}

std::optional<contract_records::Target> target(const Request& req) {
    return contract_records::forToken(req.params.value("token"));
}

Reply show(Request& req) {
    const auto t = target(req);
    if (!t) return notFound();
    contract_records::viewed(*t, req.remoteAddress);
    return page(200, req.params.value("token"), *t);
}

Reply sign(Request& req) {
    const QString token = req.params.value("token");
    const auto t = target(req);
    if (!t) return notFound();
    const QJsonObject c = contract_records::one(t->portfolioId, t->id);
    if (c.value("status").toString() != "sent")
        return page(409, token, *t, "error",
                    c.value("status").toString() == "signed"
                        ? "This contract has already been signed."
                        : "This contract is no longer open for signing.");
    if (req.body.value("agree").toString() != "1")
        return page(422, token, *t, "error", "Please confirm acceptance by checking the box");
    contract_records::Signature s;
    s.name = req.body.value("name").toString().simplified();
    if (s.name.isEmpty()) return page(422, token, *t, "error", "Name required - type your full name");
    if (s.name.size() > 200) return page(422, token, *t, "error", "The name may be at most 200 characters.");
    s.method = "typed";
    if (const QString url = req.body.value("signature_data_url").toString(); !url.isEmpty()) {
        QString why;
        const auto image = signature_image::read(url, &why);
        if (image.bytes.isEmpty()) return page(422, token, *t, "error", why);
        s.image = image.bytes;
        s.imageType = image.type;
        s.method = "drawn";
    }
    s.email = c.value("party_email").toString();
    s.address = req.remoteAddress;
    s.agent = req.userAgent;
    if (!contract_records::sign(*t, s))
        return page(409, token, *t, "error", "This contract is no longer open for signing.");
    const QJsonObject done = contract_records::one(t->portfolioId, t->id);
    try {
        const QByteArray pdf = contract_pdf::printSigned(t->portfolioId, done);
        contract_records::storeSigned(*t, pdf);
        fileSignedContract(t->portfolioId, contract_records::one(t->portfolioId, t->id), pdf);
    } catch (const HttpError&) {
        // Kept signed; the signed copy is printed when it is first asked for.
    }
    return page(200, token, *t, "ok", "Contract signed successfully");
}

Reply decline(Request& req) {
    const QString token = req.params.value("token");
    const auto t = target(req);
    if (!t) return notFound();
    const QString reason = req.body.value("reason").toString().simplified().left(2000);
    if (reason.isEmpty())
        return page(422, token, *t, "error", "Say why you decline, so the sender can answer it.");
    if (!contract_records::decline(*t, reason, req.remoteAddress))
        return page(409, token, *t, "error", "This contract is no longer open for signing.");
    return page(200, token, *t, "info", "You declined the contract. The sender has been told your reason.");
}

Reply pdf(Request& req) {
    const auto t = target(req);
    if (!t) return notFound();
    const QJsonObject c = contract_records::one(t->portfolioId, t->id);
    const bool signedCopy = c.value("status").toString() == "signed";
    Reply reply;
    reply.file = signedCopy ? contract_pdf::signedCopy(t->portfolioId, c)
                            : contract_records::sentPdf(t->portfolioId, t->id);
    reply.contentType = "application/pdf";
    reply.headers = {{"Content-Disposition",
                      ("attachment; filename=\"" + contract_pdf::fileName(c, signedCopy) + "\"").toUtf8()},
                     {"Cache-Control", "no-store"}};
    return reply;
}

const QString kVerifyForm =
    "<form method=\"post\" enctype=\"multipart/form-data\" id=\"verify\"><p><label for=\"file\">Choose the "
    "PDF "
    "to check</label><br><input type=\"file\" id=\"file\" name=\"file\" accept=\"application/pdf\" "
    "required></p><div class=\"actions\"><button type=\"submit\" class=\"primary\" "
    "id=\"submit\">Verify</button></div></form>";

Reply verifyPage(int status, const QString& notice = {}, const QString& noticeClass = {}) {
    QString body =
        "<h1>Verify a contract</h1><p class=\"muted\">Check whether a PDF is a contract this service "
        "issued, unchanged. Only its SHA-256 is compared; the file is not kept.</p>";
    if (!notice.isEmpty())
        body += QStringLiteral("<p class=\"notice %1\" id=\"result\">%2</p>").arg(noticeClass, notice);
    return public_page::reply(status, "Verify", body + kVerifyForm);
}

Reply verify(Request& req) {
    const UploadedFile* file = req.file("file");
    if (!file || file->content.isEmpty()) return verifyPage(422, "Choose a PDF to check.", "error");
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(file->content, QCryptographicHash::Sha256).toHex());
    const auto issued = contract_records::issuedAs(sha);
    if (!issued)
        return verifyPage(
            200,
            "Not verified: this file is not a contract issued by this service, or it was changed "
            "after it was issued. SHA-256: " +
                sha,
            "error");
    const QJsonObject& c = issued->contract;
    return verifyPage(
        200,
        "Verified: an unchanged " + QString(issued->signedCopy ? "signed copy" : "copy sent for signing") +
            " of \"" + escape(c.value("title").toString()) + "\" from " +
            escape(hr_document_records::businessName(c.value("portfolio_id").toInteger())) +
            (issued->signedCopy ? ", signed by " + escape(c.value("signed_by_name").toString()) + " on " +
                                      escape(shownTime(c.value("signed_at").toString()))
                                : QString()) +
            ". SHA-256: " + sha,
        "ok");
}

} // namespace

void registerSigningPublicRoutes(Router& router) {
    router.add("GET", "/public/contracts/verify", Access::open(), [](Request&) { return verifyPage(200); });
    router.add("POST", "/public/contracts/verify", Access::open(), verify);
    router.add("GET", "/public/contracts/:token", Access::open(), show);
    router.add("POST", "/public/contracts/:token", Access::open(), sign);
    router.add("POST", "/public/contracts/:token/decline", Access::open(), decline);
    router.add("GET", "/public/contracts/:token/pdf", Access::open(), pdf);
}
