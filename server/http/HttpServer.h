#pragma once
#include "Router.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct MHD_Daemon;

struct HttpSettings {
    size_t bodyLimit = 6 * 1024 * 1024; // bytes of one request body, as received
    int workers = 8;                    // threads running handlers; each opens its own database connection
    int running = 0;                    // handlers running at once (0: as many as workers); see HttpServer
    int ioThreads = 2;                  // threads reading and writing sockets
    int connectionsPerAddress = 256;    // 0: no cap (behind a reverse proxy every client shares its address)
    int idleSeconds = 10;               // a connection that sends nothing for this long is closed
    bool logRequests = true;
};

// The HTTP front: libmicrohttpd reads and writes the sockets from a few event-driven threads, so a
// slow or idle client costs a connection but never a worker; complete requests go to a fixed pool
// of workers that run the router. Handlers see Request and Reply only.
// Of the workers only `running` run handlers at once, taking requests in the order they came:
// with dozens sharing two cores in time slices, requests finished in no order and a few waited
// far longer than the rest. A handler that waits on something slow (another service, a password
// hash, a pause before a retry) steps aside meanwhile (StepAside), so the others run on.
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
    void enqueue(std::function<void()> job);

    // Lends the calling handler's turn to the next request while it waits; takes a turn again
    // (before any new request starts) when it ends. Does nothing off the workers, or inside a
    // transaction.
    class StepAside {
    public:
        StepAside();
        ~StepAside();
        StepAside(const StepAside&) = delete;
        StepAside& operator=(const StepAside&) = delete;

    private:
        HttpServer* server_;
    };

private:
    void work();
    bool mayStart() const { return running_ + returning_ < settings_.running; }
    void endTurn(); // with mutex_ held
    void wakeOne(); // with mutex_ held: the worker idle the shortest time, if any

    // A worker waiting for a job. The one idle the shortest time is woken first, so a quiet
    // service runs on one or two threads and opens only as many database connections as
    // requests ever ran at once, however many workers the pool holds.
    struct Idle {
        std::condition_variable wake;
        bool woken = false;
    };

    const Router& router_;
    HttpSettings settings_;
    MHD_Daemon* daemon_ = nullptr;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::vector<Idle*> idle_;          // waiting workers, the most recently idle last
    std::condition_variable turnBack_; // handlers that stepped aside: a free turn
    int running_ = 0;                  // handlers running (holding a turn)
    int returning_ = 0;                // handlers waiting to take their turn back
    std::condition_variable stopped_;  // run(): stop() was called
    std::deque<std::function<void()>> jobs_;
    bool stopRequested_ = false;
    bool draining_ = false;
};
