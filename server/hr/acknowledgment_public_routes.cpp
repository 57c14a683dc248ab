// The page an employee acknowledges a document on, opened from the e-mailed link. The token is
// the only key and shows only its document; opening the page changes nothing (mail scanners open
// links too); the acknowledgment is one POST with the typed name, recorded once with its time, the
// address it came from and the digest of the text that was shown.
#include "EmployeeFiling.h"
#include "HrDocumentRecords.h"
#include "core/HtmlSanitiser.h"
#include "http/PublicPage.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QDateTime>
#include <QLocale>

namespace {

using public_page::escape;

QString shownTime(const QString& iso) {
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return QLocale(QLocale::English).toString(t.toUTC(), "d MMM yyyy 'at' HH:mm 'UTC'");
}

Reply notFound() {
    return public_page::reply(
        404, "Document not found",
        "<h1>Document not found</h1><p class=\"notice error\" id=\"notice\">This link is not "
        "valid. It may have been replaced by a newer one: please use the link in the latest "
        "e-mail you received.</p>");
}

Reply page(int status, const hr_document_records::Target& t, const QString& noticeClass = {},
           const QString& notice = {}) {
    const QJsonObject d = hr_document_records::one(t.portfolioId, t.id);
    QString body;
    if (!notice.isEmpty())
        body +=
            QStringLiteral("<p class=\"notice %1\" id=\"notice\">%2</p>").arg(noticeClass, escape(notice));
    body += QStringLiteral("<p class=\"muted\">From <strong>%1</strong> for %2</p><h1>%3</h1>")
                .arg(escape(hr_document_records::businessName(t.portfolioId)),
                     escape(d.value("first_name").toString() + " " + d.value("last_name").toString()),
                     escape(d.value("title").toString()));
    body += "<div id=\"document\">" + html_sanitiser::clean(d.value("body_html").toString()) + "</div>";
    if (const QString at = d.value("acknowledged_at").toString(); !at.isEmpty()) {
        body += QStringLiteral("<p class=\"muted\" id=\"record\">Acknowledged by %1 on %2.</p>")
                    .arg(escape(d.value("acknowledged_name").toString()), escape(shownTime(at)));
    } else {
        body +=
            "<form method=\"post\" id=\"acknowledge\"><p><label for=\"name\">Type your full name to confirm "
            "that you have received and read this document</label><br><input id=\"name\" name=\"name\" "
            "type=\"text\" maxlength=\"200\" required autocomplete=\"name\" style=\"width:100%;padding:8px;"
            "margin-top:6px;font:inherit;box-sizing:border-box\"></p><div class=\"actions\"><button "
            "type=\"submit\" class=\"primary\" id=\"submit\">Acknowledge</button></div></form>";
    }
    return public_page::reply(status, d.value("title").toString(), body);
}

Reply show(Request& req) {
    const auto t = hr_document_records::forToken(req.params.value("token"));
    return t ? page(200, *t) : notFound();
}

Reply acknowledge(Request& req) {
    const auto t = hr_document_records::forToken(req.params.value("token"));
    if (!t) return notFound();
    const QString name = req.body.value("name").toString().simplified();
    if (name.isEmpty()) return page(422, *t, "error", "Type your full name to acknowledge the document.");
    if (name.size() > 200) return page(422, *t, "error", "The name may be at most 200 characters.");
    sql::Transaction tx;
    const bool done = hr_document_records::acknowledge(*t, name, req.remoteAddress);
    tx.commit();
    if (done) {
        hr_filing::file(t->portfolioId, hr_document_records::one(t->portfolioId, t->id));
        return page(200, *t, "ok", "Thank you. Your acknowledgment has been recorded.");
    }
    return page(409, *t, "error", "This document has already been acknowledged.");
}

} // namespace

void registerAcknowledgmentPublicRoutes(Router& router) {
    router.add("GET", "/public/acknowledgments/:token", Access::open(), show);
    router.add("POST", "/public/acknowledgments/:token", Access::open(), acknowledge);
}
