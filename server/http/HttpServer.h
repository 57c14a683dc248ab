#pragma once
#include "Router.h"

#include <memory>

namespace httplib {
class Server;
}

// cpp-httplib behind a thin adapter: handlers see Request and Reply only.
// Everything is served under /v1, plus the root "/auth/me".
class HttpServer {
public:
    HttpServer(const Router& router, size_t bodyLimit, int threads, bool logRequests);
    ~HttpServer();
    int bind(const QString& host, int port); // answers the bound port, or -1
    bool run();                              // blocks until stop()
    void stop();

private:
    const Router& router_;
    bool log_;
    std::unique_ptr<httplib::Server> server_;
};
