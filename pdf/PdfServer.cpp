/*
 * Puts an HTTP front on the page pool. A print request is checked in steps (key, JSON, HTML, size,
 * margins), then handed to the pool while the HTTP worker thread blocks on a future until the
 * answer comes back. Handlers write their own JSON errors, and the error handler fills in the ones
 * the library raises with an empty body. bind() must succeed before run(), which blocks until
 * another thread calls stop().
 */
#include "PdfServer.h"

#include "PagePool.h"
#include "PdfOptions.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <future>
#include <httplib.h>

namespace {

// JSON text may escape every character of the HTML, so the body may be larger than the HTML it carries.
constexpr size_t kBodyLimit = PdfServer::kHtmlLimit + 2 * 1024 * 1024;

void fail(httplib::Response& res, int status, const QString& message) {
    res.status = status;
    res.set_content(
        QJsonDocument(QJsonObject{{"message", message}}).toJson(QJsonDocument::Compact).toStdString(),
        "application/json; charset=utf-8");
}

QByteArray digest(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

// Compares fixed-size digests without an early exit, so timing tells nothing about the key.
bool sameDigest(const QByteArray& a, const QByteArray& b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        diff |= (unsigned char)(a[i] ^ b[i]);
    return diff == 0;
}

// Reduces a client's prefix to a-z, 0-9 and single dashes, so it cannot break out of the quoted
// file name in the header. " Invoice 12/A.pdf" becomes "invoice-12-a"; a prefix with none of those
// characters gets the fallback name.
QString fileSafe(const QString& prefix) {
    static const QRegularExpression other("[^a-z0-9]+");
    QString s = prefix.trimmed().toLower();
    // Runs after lower-casing, so ".PDF" is cut as well, and before the replacement, which would
    // turn the dot into a dash.
    if (s.endsWith(".pdf")) s.chop(4);
    s.replace(other, "-");
    while (s.startsWith('-'))
        s.remove(0, 1);
    while (s.endsWith('-'))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("invoice-document") : s.left(100);
}

} // namespace

// Only the digest of the key is kept. The pool is held by reference and must outlive the server.
PdfServer::PdfServer(PagePool& pool, QByteArray apiKey, int threads)
    : pool_(pool), keyDigest_(digest(apiKey)), server_(std::make_unique<httplib::Server>()) {
    // A worker stays occupied for the whole of its print job, so this count also bounds how many
    // requests can wait on the pool at once.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_tcp_nodelay(true);
    server_->set_payload_max_length(kBodyLimit);
    server_->set_read_timeout(30, 0);
    server_->set_write_timeout(30, 0);
    server_->set_keep_alive_timeout(10);

    server_->Get("/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"status":"ok","message":"The PDF service is ready."})",
                        "application/json; charset=utf-8");
    });
    server_->Post("/generate-pdf", [this](const httplib::Request& req, httplib::Response& res) {
        if (!sameDigest(digest(QByteArray::fromStdString(req.get_header_value("x-api-key"))), keyDigest_))
            return fail(res, 401, "Invalid or missing API key.");
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return fail(res, 400, "The request body must be a JSON object.");
        const QJsonObject body = doc.object();
        // Converted to UTF-8 first because the limit below counts bytes, not characters.
        const QByteArray html = body.value("html").toString().toUtf8();
        if (!body.value("html").isString() || html.trimmed().isEmpty())
            return fail(res, 400, "The html field is required and must be a non-empty string.");
        // The body limit is 2 MB above this one, so HTML slightly over 10 MB still arrives here
        // and is refused by its real size.
        if (html.size() > kHtmlLimit)
            return fail(res, 413, "The HTML payload exceeds the 10 MB PDF service limit.");
        const auto layout = pageLayoutFromOptions(body.value("options").toObject());
        if (!layout) return fail(res, 400, "The page margins must be lengths such as 10mm.");

        // Shared with the callback, since this handler may give up and return first; a late answer
        // then still has a live promise to set. The shared pointer also makes the callback
        // copyable, which std::function requires.
        auto promise = std::make_shared<std::promise<PdfResult>>();
        std::future<PdfResult> future = promise->get_future();
        pool_.submit({html, *layout}, [promise](const PdfResult& r) { promise->set_value(r); });
        // The pool answers every job within its own time-out; this bound only guards against a stalled
        // browser.
        if (future.wait_for(std::chrono::seconds(120)) != std::future_status::ready)
            return fail(res, 504, "Rendering the document took too long.");
        const PdfResult result = future.get();
        // The pool's own failures (422, 500, 504) pass through with their status and message.
        if (result.status != 200) return fail(res, result.status, result.message);
        const QString name = fileSafe(body.value("fileNamePrefix").toString()) + ".pdf";
        res.set_header("Content-Disposition", ("attachment; filename=\"" + name + "\"").toStdString());
        res.set_content(result.pdf.toStdString(), "application/pdf");
    });
    server_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
            // The library also calls this handler for errors set by the routes above; their JSON
            // body must stay as it is.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            // A form-encoded body meets the library's smaller form limit: only JSON is read here.
            if (res.status == 413 && req.get_header_value("Content-Type").find("json") == std::string::npos)
                fail(res, 415, "Send the request as application/json.");
            else if (res.status == 413)
                fail(res, 413, "The HTML payload exceeds the 10 MB PDF service limit.");
            else if (res.status == 404)
                fail(res, 404, "Not found.");
            else
                fail(res, res.status, "The request was refused.");
            return httplib::Server::HandlerResponse::Handled;
        }));
}

// Defined here because the header only forward-declares httplib::Server, and the unique_ptr needs
// the full type to delete it.
PdfServer::~PdfServer() = default;

int PdfServer::bind(const QString& host, int port) {
    if (port == 0) return server_->bind_to_any_port(host.toStdString());
    return server_->bind_to_port(host.toStdString(), port) ? port : -1;
}

bool PdfServer::run() {
    return server_->listen_after_bind();
}

void PdfServer::stop() {
    server_->stop();
}
