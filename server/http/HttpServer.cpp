// libmicrohttpd rather than a thread-per-connection server: its event-driven threads hold idle and
// slow connections without tying up a worker, and it caps header memory, connections per address,
// the listen backlog and idle time itself. Its accept threads never run a handler: a request that
// has been read whole is parked (suspended) and handed to the worker pool, whose answer wakes it.
#include "HttpServer.h"

#include "BodyGuard.h"
#include "ForwardedFor.h"
#include "HttpError.h"
#include "storage/Database.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QUrl>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <microhttpd.h>
#include <netdb.h>
#include <strings.h>
#include <thread>
#include <unistd.h>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX in a path or query value in place, except an escaped NUL, which stays "%00": a C
// string would end there, so "/public/logos/a.png%00.txt" would be read as "/public/logos/a.png".
size_t unescape(void*, MHD_Connection*, char* s) {
    char* out = s;
    for (const char* in = s; *in; ++in) {
        const int high = in[0] == '%' ? hexValue(in[1]) : -1;
        const int low = high >= 0 ? hexValue(in[2]) : -1;
        if (low >= 0 && (high | low) != 0) {
            *out++ = char(high * 16 + low);
            in += 2;
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
    return size_t(out - s);
}

constexpr size_t kHeaderMemory = 64 * 1024; // request line and headers of one request, at most
// A body over the cap is read on and thrown away up to this much more, so the client, which is
// still sending, hears the 413 instead of a reset connection; beyond it the connection is cut.
constexpr size_t kDiscardLimit = 32 * 1024 * 1024;
constexpr unsigned kBacklog = 1024;

// One request while it is read, run and answered.
struct Exchange {
    HttpServer* server = nullptr;
    QElapsedTimer timer;
    size_t received = 0;
    bool tooLarge = false;
    QString target; // the path as received, for the log
    QByteArray body;
    MHD_PostProcessor* form = nullptr;
    bool keepRaw = false; // an url-encoded form: its bytes are kept too, in the order sent
    bool formBroken = false;
    QJsonObject formFields;
    QHash<QString, QByteArray> formText;
    QList<UploadedFile> files;
    enum State { Reading, Running, Answered } state = Reading;
    Reply reply;
    Request request;

    ~Exchange() {
        if (form) MHD_destroy_post_processor(form);
    }
};

MHD_Result queueReply(MHD_Connection* connection, const Reply& reply) {
    // The response keeps the bytes themselves (no copy) until it is destroyed.
    auto* bytes = new QByteArray(reply.contentType.isEmpty() ? envelope::serialise(reply) : reply.file);
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        size_t(bytes->size()), const_cast<char*>(bytes->constData()),
        [](void* kept) { delete static_cast<QByteArray*>(kept); }, bytes);
    if (!response) {
        delete bytes;
        return MHD_NO;
    }
    if (reply.contentType.isEmpty()) {
        MHD_add_response_header(response, "Content-Type", "application/json; charset=utf-8");
    } else {
        MHD_add_response_header(response, "Content-Type", reply.contentType.constData());
        MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
        // Public pictures may be cached; documents and pages made for one caller never.
        const bool picture = reply.contentType.startsWith("image/");
        MHD_add_response_header(response, "Cache-Control", picture ? "public, max-age=86400" : "no-store");
    }
    for (const auto& [name, value] : reply.headers)
        MHD_add_response_header(response, name.constData(), value.constData());
    const MHD_Result queued = MHD_queue_response(connection, unsigned(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

Reply tooLarge() {
    return envelope::fail(413, "The request body is too large");
}

const char* header(MHD_Connection* connection, const char* name) {
    return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
}

QString clientAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return {};
    char text[INET6_ADDRSTRLEN] = {};
    const sockaddr* addr = info->client_addr;
    if (addr->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text, sizeof text);
    else if (addr->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

MHD_Result formField(void* cls, MHD_ValueKind, const char* key, const char* filename, const char* contentType,
                     const char*, const char* data, uint64_t, size_t size) {
    auto* ex = static_cast<Exchange*>(cls);
    const QString name = QString::fromUtf8(key);
    if (!filename) {
        ex->formText[name].append(data, qsizetype(size));
        return MHD_YES;
    }
    const QString file = QString::fromUtf8(filename);
    if (ex->files.isEmpty() || ex->files.last().field != name || ex->files.last().filename != file)
        ex->files.append(UploadedFile{name, file, QString::fromUtf8(contentType ? contentType : ""), {}});
    ex->files.last().content.append(data, qsizetype(size));
    return MHD_YES;
}

MHD_Result addQueryItem(void* cls, MHD_ValueKind, const char* key, const char* value) {
    auto* query = static_cast<QUrlQuery*>(cls);
    query->addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(key))),
                        QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(value ? value : ""))));
    return MHD_YES;
}

// Fills the body from JSON or from a form; throws when it cannot be read.
void readBody(Exchange& ex) {
    Request& out = ex.request;
    if (ex.formBroken) throw HttpError{400, "Malformed form body", {}};
    if (ex.form) {
        for (auto it = ex.formText.cbegin(); it != ex.formText.cend(); ++it)
            out.body.insert(it.key(), QString::fromUtf8(it.value()));
        out.files = ex.files;
        if (ex.keepRaw) out.rawBody = ex.body;
    } else if (!ex.body.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(ex.body, &error);
        if (error.error != QJsonParseError::NoError) throw HttpError{400, "Malformed JSON body", {}};
        if (!doc.isObject()) throw HttpError{400, "The request body must be a JSON object", {}};
        out.body = doc.object();
    }
    body_guard::check(out.body);
}

// A request whose transaction lost to a concurrent one (Busy) runs again from the start, up to
// ten times after a short random pause: its own changes were rolled back, and the next run sees
// the winner's. One that broke a unique key a twin had just taken runs once more too, so its
// route's own check sees the twin's row and answers as it would have one moment later (the
// invitation "already accepted", the name "already taken") rather than a bare conflict.
Reply dispatch(const Router& router, const Request& received) {
    bool duplicateRetried = false;
    for (int attempt = 1;; ++attempt) {
        Request req = received;
        try {
            return router.dispatch(req);
        } catch (const DatabaseError& e) {
            const bool retry = (e.kind == DatabaseError::Busy && attempt < 10) ||
                               (e.kind == DatabaseError::Duplicate && !duplicateRetried);
            if (!retry) throw;
            if (e.kind == DatabaseError::Duplicate) duplicateRetried = true;
        }
        const WorkerPool::StepAside waiting;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(QRandomGenerator::global()->bounded(1, 5 * attempt)));
    }
}

Reply runRequest(const Router& router, Exchange& ex) {
    Request& req = ex.request;
    try {
        if (req.path.isEmpty()) return envelope::fail(404, "Route not found");
        readBody(ex);
        return dispatch(router, req);
    } catch (const HttpError& e) {
        return envelope::fail(e.status, e.message, e.errors);
    } catch (const DatabaseError& e) {
        // A racing twin won: the loser hears a conflict, never a failure of the service.
        if (e.kind == DatabaseError::Duplicate) return envelope::fail(409, "This record already exists");
        if (e.kind == DatabaseError::Busy)
            return envelope::fail(503, "The service is busy; please try again");
        std::fprintf(stderr, "internal error on %s %s: %s\n", qPrintable(req.method), qPrintable(req.path),
                     e.what());
        return envelope::fail(500, "Internal server error");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "internal error on %s %s: %s\n", qPrintable(req.method), qPrintable(req.path),
                     e.what());
        return envelope::fail(500, "Internal server error");
    }
}

// Called by libmicrohttpd once the headers are in, once for each piece of the body, once when
// the request is complete, and once more after the worker's answer has woken the connection.
MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char* uploadData, size_t* uploadSize, void** context) {
    auto* server = static_cast<HttpServer*>(cls);
    auto* ex = static_cast<Exchange*>(*context);
    const size_t limit = server->settings().bodyLimit;
    if (!ex) {
        ex = new Exchange;
        ex->server = server;
        ex->timer.start();
        *context = ex;
        // Refused before a byte of the body is read: the rest is discarded and the connection closed.
        const char* coding = header(connection, "Content-Encoding");
        if (coding && strcasecmp(coding, "identity") != 0)
            return queueReply(connection, envelope::fail(415, "Compressed request bodies are not accepted"));
        // A client that waits for "100 Continue", or announces more than is worth reading, is
        // answered before a byte of its body is read.
        const char* length = header(connection, "Content-Length");
        const unsigned long long announced = length ? std::strtoull(length, nullptr, 10) : 0;
        if (announced > limit && (header(connection, "Expect") || announced > limit + kDiscardLimit))
            return queueReply(connection, tooLarge());
        const char* type = header(connection, "Content-Type");
        if (type && (strncasecmp(type, "multipart/form-data", 19) == 0 ||
                     strncasecmp(type, "application/x-www-form-urlencoded", 33) == 0)) {
            ex->form = MHD_create_post_processor(connection, 64 * 1024, formField, ex);
            ex->keepRaw = strncasecmp(type, "application/x-www-form-urlencoded", 33) == 0;
            if (!ex->form) return queueReply(connection, envelope::fail(400, "Malformed form body"));
        }
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        ex->received += *uploadSize;
        if (ex->received > limit + kDiscardLimit) return MHD_NO; // closes the connection
        if (ex->received > limit && !ex->tooLarge) {             // nothing more is kept
            ex->tooLarge = true;
            ex->body = QByteArray();
            ex->formText.clear();
            ex->files.clear();
        }
        if (ex->tooLarge) {
            // thrown away
        } else if (ex->form) {
            if (!ex->formBroken && MHD_post_process(ex->form, uploadData, *uploadSize) != MHD_YES)
                ex->formBroken = true;
            if (ex->keepRaw) ex->body.append(uploadData, qsizetype(*uploadSize));
        } else {
            ex->body.append(uploadData, qsizetype(*uploadSize));
        }
        *uploadSize = 0;
        return MHD_YES;
    }
    if (ex->tooLarge) return queueReply(connection, tooLarge());
    if (ex->state == Exchange::Answered) return queueReply(connection, ex->reply);
    if (ex->state == Exchange::Running) return MHD_YES;

    Request& req = ex->request;
    req.method = QString::fromLatin1(method);
    const QString path = QString::fromUtf8(url);
    ex->target = path;
    req.path = path == "/auth/me" ? path : path.startsWith("/v1/") ? path.mid(3) : QString();
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, addQueryItem, &req.query);
    if (const char* auth = header(connection, "Authorization")) req.authorization = QString::fromLatin1(auth);
    if (const char* agent = header(connection, "User-Agent"))
        req.userAgent = QString::fromUtf8(agent).left(500);
    const char* forwarded = header(connection, "X-Forwarded-For");
    req.remoteAddress =
        forwarded_for::client(clientAddress(connection), QString::fromLatin1(forwarded ? forwarded : ""),
                              server->settings().trustedProxies);
    ex->state = Exchange::Running;
    MHD_suspend_connection(connection);
    server->pool().enqueue([server, connection, ex] {
        ex->reply = runRequest(server->router(), *ex);
        if (server->settings().logRequests) // the path only: queries may carry one-time tokens
            std::fprintf(stderr, "%s %s %d %.1fms\n", qPrintable(ex->request.method), qPrintable(ex->target),
                         ex->reply.status, ex->timer.nsecsElapsed() / 1e6);
        ex->state = Exchange::Answered;
        MHD_resume_connection(connection);
    });
    return MHD_YES;
}

void onCompleted(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<Exchange*>(*context);
    *context = nullptr;
}

} // namespace

HttpServer::HttpServer(const Router& router, HttpSettings settings)
    : router_(router), settings_(settings), pool_(settings.workers, settings.running) {}

HttpServer::~HttpServer() {
    stop();
    pool_.drain(); // its last answers still wake their connections
    if (daemon_) MHD_stop_daemon(daemon_);
}

int HttpServer::bind(const QString& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found) != 0 || !found) return -1;
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
    if (found->ai_family == AF_INET6) flags |= MHD_USE_IPv6;
    daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, onRequest, this,                             //
                               MHD_OPTION_SOCK_ADDR, found->ai_addr,                                    //
                               MHD_OPTION_THREAD_POOL_SIZE, unsigned(qMax(1, settings_.ioThreads)),     //
                               MHD_OPTION_CONNECTION_TIMEOUT, unsigned(qMax(1, settings_.idleSeconds)), //
                               MHD_OPTION_PER_IP_CONNECTION_LIMIT,
                               unsigned(qMax(0, settings_.connectionsPerAddress)), //
                               MHD_OPTION_CONNECTION_MEMORY_LIMIT, kHeaderMemory,  //
                               MHD_OPTION_LISTEN_BACKLOG_SIZE, kBacklog,           //
                               MHD_OPTION_NOTIFY_COMPLETED, onCompleted, nullptr,  //
                               MHD_OPTION_UNESCAPE_CALLBACK, unescape, nullptr,    //
                               MHD_OPTION_END);
    freeaddrinfo(found);
    if (!daemon_) return -1;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    return info ? int(info->port) : -1;
}

bool HttpServer::run() {
    std::unique_lock lock(mutex_);
    stopped_.wait(lock, [this] { return stopRequested_; });
    return daemon_ != nullptr;
}

void HttpServer::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopRequested_) return;
        stopRequested_ = true;
        // No new connections from here on; open ones are closed when the daemon stops.
        if (daemon_) {
            const MHD_socket listener = MHD_quiesce_daemon(daemon_);
            if (listener != MHD_INVALID_SOCKET) ::close(listener);
        }
    }
    stopped_.notify_all();
}
