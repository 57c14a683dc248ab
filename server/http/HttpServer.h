#pragma once
#include "Router.h"
#include "WorkerPool.h"

#include <condition_variable>
#include <mutex>

#include <QStringList>

struct MHD_Daemon;

struct HttpSettings {
    size_t bodyLimit = 6 * 1024 * 1024; // bytes of one request body, as received
    int workers = 8;                    // threads running handlers; each opens its own database connection
    int running = 0;                    // handlers running at once (0: as many as workers); see WorkerPool
    int ioThreads = 2;                  // threads reading and writing sockets
    int connectionsPerAddress = 256;    // 0: no cap (behind a reverse proxy every client shares its address)
    int idleSeconds = 10;               // a connection that sends nothing for this long is closed
    bool logRequests = true;
    QStringList trustedProxies; // whose X-Forwarded-For is believed (ForwardedFor.h)
};

// The HTTP front: libmicrohttpd reads and writes the sockets from a few event-driven threads, so a
// slow or idle client costs a connection but never a worker; complete requests go to the worker
// pool (WorkerPool), which runs the router. Handlers see Request and Reply only.
// Everything is served under /v1, plus the root "/auth/me".
class HttpServer {
public:
    HttpServer(const Router& router, HttpSettings settings);
    ~HttpServer();
    int bind(const QString& host, int port); // starts serving; answers the bound port, or -1
    bool run();                              // blocks until stop()
    void stop();                             // may be called from any thread, also before run()

    // Used by the front's callbacks.
    const Router& router() const { return router_; }
    const HttpSettings& settings() const { return settings_; }
    WorkerPool& pool() { return pool_; }

private:
    const Router& router_;
    HttpSettings settings_;
    MHD_Daemon* daemon_ = nullptr;
    WorkerPool pool_;
    std::mutex mutex_;
    std::condition_variable stopped_; // run(): stop() was called
    bool stopRequested_ = false;
};
