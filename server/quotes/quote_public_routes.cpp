// What a client without the program sees of a quote: its page (summary, Accept,
// Decline as forms that post back, the PDF), the same answer as JSON for the
// program's response screen, and the PDF. The token is the only key; a quote is
// answered once, never after it expired, and nothing beyond it is shown.
// Opening a link never answers: e-mail scanners and link previews open links too.
#include "Dates.h"
#include "QuoteDocument.h"
#include "QuoteRecords.h"
#include "billing/InvoiceRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/PublicPage.h"
#include "http/Router.h"
#include "notifications/Notify.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>

namespace {

using public_page::escape;

// "15.00" → "15", "15.50" → "15.5"
QString rateText(QString rate) {
    if (rate.contains('.')) {
        while (rate.endsWith('0'))
            rate.chop(1);
        if (rate.endsWith('.')) rate.chop(1);
    }
    return rate;
}

struct Opened {
    quote_records::Target target;
    QJsonObject quote;
    QString business;
};

std::optional<Opened> open(const QString& token) {
    const auto target = quote_records::forToken(token);
    if (!target) return std::nullopt;
    Opened o{*target, quote_records::quote(target->portfolioId, target->id), {}};
    const auto p = sql::one("SELECT name, trading_name FROM portfolios WHERE id = ?", {target->portfolioId});
    o.business = p->value("trading_name").toString().trimmed().isEmpty()
                     ? p->value("name").toString()
                     : p->value("trading_name").toString();
    return o;
}

enum class Outcome { Done, AlreadyAnswered, Expired };

// Answers the quote once: the update passes only while nobody has answered and the expiry date has not
// passed.
Outcome answer(Opened& o, const QString& status) {
    const int changed =
        sql::run("UPDATE quotes SET status = ?, responded_at = ?, updated_at = ? WHERE id = ? AND "
                 "status IN ('draft', 'sent') AND expiry_date >= ?",
                 {status, clock_text::now(), clock_text::now(), o.target.id,
                  invoice_records::today(o.target.portfolioId)})
            .numRowsAffected();
    o.quote = quote_records::quote(o.target.portfolioId, o.target.id);
    if (changed == 1) {
        const QString number = o.quote.value("quote_number").toString();
        const QString client = o.quote.value("client_company").toString().isEmpty()
                                   ? o.quote.value("client_name").toString()
                                   : o.quote.value("client_company").toString();
        notifications::raise({o.target.portfolioId, "quote_answered", "Quote " + number + " " + status,
                              client + " " + status + " quote " + number + ".", "quote", o.target.id,
                              QStringLiteral("/quote/%1").arg(o.target.id), "quotecontroller.index"});
        return Outcome::Done;
    }
    return o.quote.value("status").toString() == "expired" ? Outcome::Expired : Outcome::AlreadyAnswered;
}

QString refusal(const Opened& o, Outcome outcome) {
    if (outcome == Outcome::Expired)
        return "This quote expired on " + dates::shownFromIso(o.quote.value("expiry_date").toString()) +
               " and can no longer be answered.";
    return "This quote has already been " + o.quote.value("status").toString() + ".";
}

// The quote as its client may see it: no ids, no other client's or member's details.
QJsonObject publicJson(const Opened& o) {
    const QJsonObject& q = o.quote;
    QJsonArray items;
    for (const QJsonValue& v : q.value("items").toArray()) {
        const QJsonObject i = v.toObject();
        items.append(QJsonObject{{"description", i.value("description")},
                                 {"quantity", i.value("quantity")},
                                 {"unit_price", i.value("unit_price")},
                                 {"total_price", i.value("total_price")}});
    }
    QJsonObject out;
    for (const char* key : {"quote_number", "status", "issue_date", "expiry_date", "subtotal", "tax_rate",
                            "tax_amount", "discount_amount", "total_amount", "currency", "notes", "terms",
                            "client_name", "client_company", "responded_at"})
        out.insert(key, q.value(key));
    out.insert("items", items);
    out.insert("business_name", o.business);
    return out;
}

QJsonObject links(const Opened& o) {
    const QString token = o.quote.value("token").toString();
    return QJsonObject{{"view", quote_records::pageLink(token)}, {"download", quote_records::pdfLink(token)}};
}

// ---- the page ----

QString pagePath(const QString& token) {
    return "/v1/public/quotes/" + escape(token);
}

QString summaryHtml(const Opened& o) {
    const QJsonObject& q = o.quote;
    const QString currency = q.value("currency").toString();
    const auto money = [&](const QJsonValue& v) {
        return escape(Money::fromJsonOrZero(v).display(currency));
    };
    const QString client = q.value("client_company").toString().trimmed().isEmpty()
                               ? q.value("client_name").toString()
                               : q.value("client_company").toString();
    QString html = QStringLiteral("<h1>Quote %1</h1><p class=\"muted\">From <strong>%2</strong> for %3</p>"
                                  "<p class=\"muted\">Issued %4 · Valid until %5</p>")
                       .arg(escape(q.value("quote_number").toString()), escape(o.business), escape(client),
                            escape(dates::shownFromIso(q.value("issue_date").toString())),
                            escape(dates::shownFromIso(q.value("expiry_date").toString())));
    // Two columns, so the page fits a phone: each line's quantity and price sit under its description.
    html += "<table><thead><tr><th>Item</th><th class=\"amount\">Total</th></tr></thead><tbody>";
    for (const QJsonValue& v : q.value("items").toArray()) {
        const QJsonObject i = v.toObject();
        html +=
            QStringLiteral(
                "<tr><td>%1<br><span class=\"muted\">%2 × %3</span></td><td class=\"amount\">%4</td></tr>")
                .arg(escape(i.value("description").toString()), escape(i.value("quantity").toString()),
                     money(i.value("unit_price")), money(i.value("total_price")));
    }
    html += "</tbody><tfoot>";
    const auto row = [](const QString& label, const QString& value, const QString& id = {}) {
        return QStringLiteral("<tr><td>%1</td><td class=\"amount\"%3>%2</td></tr>")
            .arg(label, value, id.isEmpty() ? QString() : " id=\"" + id + "\"");
    };
    html += row("Subtotal", money(q.value("subtotal")));
    if (!Money::fromJsonOrZero(q.value("tax_amount")).isZero())
        html += row("VAT (" + escape(rateText(q.value("tax_rate").toString())) + "%)",
                    money(q.value("tax_amount")));
    if (!Money::fromJsonOrZero(q.value("discount_amount")).isZero())
        html += row("Discount", "-" + money(q.value("discount_amount")));
    html += row("Total", money(q.value("total_amount")), "total");
    html += "</tfoot></table>";
    for (const char* key : {"notes", "terms"})
        if (const QString text = q.value(key).toString().trimmed(); !text.isEmpty())
            html += QStringLiteral("<p class=\"muted\">%1</p>")
                        .arg(escape(key == QLatin1String("terms") ? "Terms: " + text : text));
    return html;
}

// The page of a quote, with `notice` (class, text) above its summary; the Accept and
// Decline forms while it is open. `chosen` puts that answer first.
Reply page(int status, const Opened& o, const QString& noticeClass, const QString& notice,
           const QString& chosen = {}) {
    const QString token = o.quote.value("token").toString();
    QString body;
    if (!notice.isEmpty())
        body +=
            QStringLiteral("<p class=\"notice %1\" id=\"notice\">%2</p>").arg(noticeClass, escape(notice));
    body += summaryHtml(o);
    body += "<div class=\"actions\">";
    const QString shown = o.quote.value("status").toString();
    if (shown == "draft" || shown == "sent") {
        const QString accept =
            QStringLiteral(
                "<form method=\"post\" action=\"%1/accept\"><button type=\"submit\" class=\"primary\" "
                "id=\"accept\">Accept quote</button></form>")
                .arg(pagePath(token));
        const QString decline =
            QStringLiteral(
                "<form method=\"post\" action=\"%1/decline\"><button type=\"submit\" class=\"danger\" "
                "id=\"decline\">Decline quote</button></form>")
                .arg(pagePath(token));
        body += chosen == "decline" ? decline + accept : accept + decline;
    }
    body += QStringLiteral("<a class=\"button secondary\" id=\"pdf\" href=\"%1/pdf\">Download PDF</a></div>")
                .arg(pagePath(token));
    return public_page::reply(status, "Quote " + o.quote.value("quote_number").toString(), body);
}

Reply notFound() {
    return public_page::reply(
        404, "Quote not found",
        "<h1>Quote not found</h1><p class=\"notice error\" id=\"notice\">This quote link is not valid. "
        "Please use the link in the e-mail you received.</p>");
}

Reply showPage(Request& req) {
    const auto o = open(req.params.value("token"));
    if (!o) return notFound();
    const QString status = o->quote.value("status").toString();
    const QString action = req.queryValue("action").toLower();
    if (status == "expired") return page(200, *o, "error", refusal(*o, Outcome::Expired));
    if (quote_records::isAnswered(status))
        return page(200, *o, "info", refusal(*o, Outcome::AlreadyAnswered));
    if (action == "accept") return page(200, *o, "info", "Press Accept quote to confirm.", action);
    if (action == "decline") return page(200, *o, "info", "Press Decline quote to confirm.", action);
    return page(200, *o, {}, {});
}

Reply answerPage(Request& req, const QString& status) {
    auto o = open(req.params.value("token"));
    if (!o) return notFound();
    sql::Transaction tx;
    const Outcome outcome = answer(*o, status);
    tx.commit();
    if (outcome == Outcome::Done)
        return page(200, *o, "ok",
                    status == "accepted" ? "Thank you. You have accepted this quote."
                                         : "You have declined this quote.");
    return page(409, *o, "error", refusal(*o, outcome));
}

Reply pdf(const QString& token) {
    const auto o = open(token);
    if (!o) return envelope::fail(404, "Quote not found");
    const pdf_service::Printed printed = quote_document::pdf(o->target.portfolioId, o->quote);
    if (printed.pdf.isEmpty()) return envelope::fail(502, printed.message);
    Reply reply;
    reply.file = printed.pdf;
    reply.contentType = "application/pdf";
    reply.headers = {
        {"Content-Disposition", "inline; filename=\"" + quote_document::fileName(o->quote).toUtf8() + "\""},
        {"Cache-Control", "no-store"}};
    return reply;
}

// ---- the program's response screen ----

QString tokenOf(const Request& req) {
    const QString t = req.queryValue("token");
    return t.isEmpty() ? req.body.value("token").toString() : t;
}

Reply readAnswer(Request& req) {
    if (!req.queryValue("action").isEmpty())
        return envelope::fail(405, "Opening a link does not answer a quote: send the answer with POST.");
    const auto o = open(tokenOf(req));
    if (!o) return envelope::fail(404, "Quote not found");
    return envelope::ok(QJsonObject{{"quote", publicJson(*o)}, {"links", links(*o)}});
}

Reply postAnswer(Request& req) {
    QString action = req.queryValue("action");
    if (action.isEmpty()) action = req.body.value("action").toString();
    action = action.toLower();
    if (action != "accept" && action != "decline")
        throw validationError({{"action", QJsonArray{"The action must be accept or decline."}}});
    auto o = open(tokenOf(req));
    if (!o) return envelope::fail(404, "Quote not found");
    sql::Transaction tx;
    const Outcome outcome = answer(*o, action == "accept" ? "accepted" : "declined");
    tx.commit();
    if (outcome != Outcome::Done)
        return envelope::fail(outcome == Outcome::Expired ? 410 : 409, refusal(*o, outcome));
    return envelope::ok(QJsonObject{{"quote", publicJson(*o)}, {"links", links(*o)}},
                        action == "accept" ? "Quote accepted successfully." : "Quote declined successfully.");
}

} // namespace

void registerQuotePublicRoutes(Router& router) {
    router.add("GET", "/public/quotes/:token", Access::open(), showPage);
    router.add("POST", "/public/quotes/:token/accept", Access::open(),
               [](Request& r) { return answerPage(r, "accepted"); });
    router.add("POST", "/public/quotes/:token/decline", Access::open(),
               [](Request& r) { return answerPage(r, "declined"); });
    router.add("GET", "/public/quotes/:token/pdf", Access::open(),
               [](Request& r) { return pdf(r.params.value("token")); });
    router.add("GET", "/quotes/respond", Access::open(), readAnswer);
    router.add("POST", "/quotes/respond", Access::open(), postAnswer);
    router.add("GET", "/quotes/pdf", Access::open(), [](Request& r) { return pdf(r.queryValue("token")); });
}
