#include "HttpServer.h"

#include "storage/Database.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cstdio>
#include <httplib.h>

namespace {

void send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    if (!reply.contentType.isEmpty()) {
        res.set_header("X-Content-Type-Options", "nosniff");
        // Public pictures may be cached; documents made for a signed-in caller never.
        res.set_header("Cache-Control", reply.contentType == "application/pdf" ? "no-store" : "public, max-age=86400");
        res.set_content(reply.file.toStdString(), reply.contentType.toStdString());
        return;
    }
    res.set_content(envelope::serialise(reply).toStdString(), "application/json; charset=utf-8");
}

QString statusText(int status) {
    switch (status) {
    case 400: return "Bad request";
    case 404: return "Route not found";
    case 405: return "Method not allowed";
    case 413: return "The request body is too large";
    case 414: return "The request address is too long";
    default: return status >= 500 ? "Internal server error" : "Request refused";
    }
}

// Fills the body from JSON or from a multipart form; answers a failure when the body is unreadable.
std::optional<Reply> readBody(const httplib::Request& in, Request& out) {
    if (in.is_multipart_form_data()) {
        for (const auto& [name, file] : in.files) {
            if (file.filename.empty())
                out.body.insert(QString::fromStdString(name), QString::fromStdString(file.content));
            else
                out.files.append(UploadedFile{QString::fromStdString(name), QString::fromStdString(file.filename),
                                              QString::fromStdString(file.content_type),
                                              QByteArray::fromStdString(file.content)});
        }
        return std::nullopt;
    }
    if (in.body.empty()) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(in.body), &error);
    if (error.error != QJsonParseError::NoError) return envelope::fail(400, "Malformed JSON body");
    if (!doc.isObject()) return envelope::fail(400, "The request body must be a JSON object");
    out.body = doc.object();
    return std::nullopt;
}

} // namespace

HttpServer::HttpServer(const Router& router, size_t bodyLimit, int threads, bool logRequests)
    : router_(router), log_(logRequests), server_(std::make_unique<httplib::Server>()) {
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_tcp_nodelay(true);
    server_->set_payload_max_length(bodyLimit);
    server_->set_read_timeout(30, 0);
    server_->set_write_timeout(30, 0);
    server_->set_keep_alive_timeout(10);

    auto handle = [this](const httplib::Request& in, httplib::Response& res) {
        QElapsedTimer timer;
        timer.start();
        Request req;
        req.method = QString::fromStdString(in.method);
        const QString path = QString::fromStdString(in.path);
        req.path = path == "/auth/me" ? path : path.startsWith("/v1/") ? path.mid(3) : QString();
        for (const auto& [key, value] : in.params)
            req.query.addQueryItem(QString::fromStdString(key), QString::fromStdString(value));
        req.authorization = QString::fromStdString(in.get_header_value("Authorization"));
        req.remoteAddress = QString::fromStdString(in.remote_addr);
        Reply reply;
        try {
            if (req.path.isEmpty()) reply = envelope::fail(404, "Route not found");
            else if (auto bad = readBody(in, req)) reply = *bad;
            else reply = router_.dispatch(req);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "internal error on %s %s: %s\n", in.method.c_str(), in.path.c_str(), e.what());
            reply = envelope::fail(500, "Internal server error");
        }
        send(res, reply);
        // The path only: queries may carry one-time tokens.
        if (log_)
            std::fprintf(stderr, "%s %s %d %.1fms\n", in.method.c_str(), in.path.c_str(), reply.status,
                         timer.nsecsElapsed() / 1e6);
    };
    const char* any = ".*";
    server_->Get(any, handle);
    server_->Post(any, handle);
    server_->Put(any, handle);
    server_->Patch(any, handle);
    server_->Delete(any, handle);
    server_->Options(any, handle);
    // Failures the library answers itself (oversized body, bad request line) still get an envelope.
    server_->set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            send(res, envelope::fail(res.status, statusText(res.status)));
            return httplib::Server::HandlerResponse::Handled;
        }));
}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const QString& host, int port) {
    if (port == 0) return server_->bind_to_any_port(host.toStdString());
    return server_->bind_to_port(host.toStdString(), port) ? port : -1;
}

bool HttpServer::run() { return server_->listen_after_bind(); }

void HttpServer::stop() { server_->stop(); }
