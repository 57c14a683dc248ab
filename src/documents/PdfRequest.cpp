/*
 * Asks a web service to turn HTML into a PDF. requestPdf settles address and key, runs
 * validateHtml before anything is sent, posts the JSON from body and passes the HTTP reply to
 * readReply, which sorts it into bytes, an address or an error. Failures before sending and
 * failures of the connection reach the same callback with status 0.
 */
#include "PdfRequest.h"

#include "DocumentText.h"
#include "core/Config.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>

namespace pdf_request {

QString validateHtml(const QString& html) {
    if (html.trimmed().isEmpty()) return "The html field is required and must be a non-empty string.";
    // The limit counts UTF-8 bytes, not characters: "é" counts as two.
    if (html.toUtf8().size() > kHtmlLimit) return "The HTML payload exceeds the 10 MB PDF service limit.";
    static const QRegularExpression reference(
        "<(?:img|link)\\b[^>]*?\\s(?:src|href)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))",
        QRegularExpression::CaseInsensitiveOption);
    // Each match fills one of three groups, for a double-quoted, single-quoted or bare value, and
    // the others are empty, so joining them gives the address. With src='/logo.png' the second
    // group holds /logo.png, which is refused for lacking http, https or data.
    for (auto it = reference.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString address = (m.captured(1) + m.captured(2) + m.captured(3)).trimmed();
        const QString lower = address.toLower();
        if (!lower.startsWith("http://") && !lower.startsWith("https://") && !lower.startsWith("data:"))
            return "External asset URLs in invoice HTML must be absolute. Invalid asset reference: " +
                   address;
    }
    return {};
}

// "--Acme & Co--.pdf" loses the suffix, becomes "-acme-co-" and ends as "acme-co". The suffix goes
// first, or its dot would turn into a dash and leave "-pdf" in the name.
QString fileSafe(const QString& prefix) {
    static const QRegularExpression other("[^a-z0-9]+");
    QString s = prefix.trimmed().toLower();
    if (s.endsWith(".pdf")) s.chop(4);
    s.replace(other, "-");
    while (s.startsWith('-'))
        s.remove(0, 1);
    while (s.endsWith('-'))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("invoice-document") : s;
}

QJsonObject body(const QString& html, const Options& options) {
    // Blank margin text counts as four zero sides.
    const auto m =
        document_text::marginSides(options.margin.trimmed().isEmpty() ? "0 0 0 0" : options.margin);
    return {{"html", html},
            {"options",
             QJsonObject{
                 {"format", document_text::pageSize(options.format)},
                 {"printBackground", true},
                 {"preferCSSPageSize", true},
                 {"margin",
                  QJsonObject{{"top", m.top}, {"right", m.right}, {"bottom", m.bottom}, {"left", m.left}}}}},
            {"fileNamePrefix", fileSafe(options.fileNamePrefix)}};
}

Result readReply(int status, const QByteArray& contentType, const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes).trimmed();
    Result r;
    r.status = status;
    // A refusal is explained by the JSON field "message" if it is text, else by the raw reply,
    // else by the status alone.
    if (status < 200 || status >= 300) {
        const QJsonObject json = QJsonDocument::fromJson(bytes).object();
        if (json.value("message").isString())
            r.error = json.value("message").toString();
        else
            r.error =
                text.isEmpty() ? QStringLiteral("Failed to generate PDF (status %1)").arg(status) : text;
    } else if (contentType.toLower().contains("application/pdf")) {
        // The untrimmed bytes are kept, since the text is decoded only for messages.
        r.pdf = bytes;
    } else if (const QJsonObject json = QJsonDocument::fromJson(bytes).object();
               json.value("url").isString()) {
        r.url = json.value("url").toString();
    } else {
        r.error = text.isEmpty() ? kUnexpectedReply : text;
    }
    return r;
}

void requestPdf(QNetworkAccessManager& network, const QString& html, const Options& options, QObject* context,
                std::function<void(const Result&)> done, const QString& endpoint, const QString& key) {
    const QString address = (endpoint.isEmpty() ? config::value("PDF_SERVICE_URL") : endpoint).trimmed();
    const QString apiKey = (key.isEmpty() ? config::value("PDF_SERVICE_API_KEY") : key).trimmed();
    // Queued, so the callback never runs inside requestPdf itself, and is dropped if context is
    // destroyed first.
    auto failNow = [context, done](const QString& error) {
        QMetaObject::invokeMethod(
            context,
            [done, error] {
                done({{}, {}, error});
            },
            Qt::QueuedConnection);
    };
    if (address.isEmpty()) return failNow("Missing PDF service URL (PDF_SERVICE_URL) for PDF generation.");
    if (apiKey.isEmpty()) return failNow("Missing PDF service API key for PDF generation.");
    if (const QString invalid = validateHtml(html); !invalid.isEmpty()) return failNow(invalid);

    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("x-api-key", apiKey.toUtf8());
    request.setTransferTimeout(120000);
    QNetworkReply* reply =
        network.post(request, QJsonDocument(body(html, options)).toJson(QJsonDocument::Compact));
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // No HTTP status means no reply arrived, so the network's error text is used in place of
        // readReply.
        if (status == 0) {
            done({{}, {}, reply->errorString()});
            return;
        }
        done(readReply(status, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                       reply->readAll()));
    });
}

} // namespace pdf_request
