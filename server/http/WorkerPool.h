#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The threads that run handlers. Of the `workers` only `running` run a job at once, taking jobs in
// the order they came: with dozens sharing two cores in time slices, requests finished in no order
// and a few waited far longer than the rest. A handler that waits on something slow (another
// service, a password hash, a pause before a retry) steps aside meanwhile (StepAside), so the others
// run on. The worker idle the shortest time is woken first, so a quiet service runs on one or two
// threads and opens only as many database connections as jobs ever ran at once.
class WorkerPool {
public:
    WorkerPool(int workers, int running); // running <= 0: as many as workers
    ~WorkerPool();                        // drains
    // Runs the job on a worker; once the pool drains, on the caller.
    void enqueue(std::function<void()> job);
    // Runs what is queued, then ends the workers.
    void drain();

    // Lends the calling handler's turn to the next job while it waits; takes a turn again (before
    // any new job starts) when it ends. Does nothing off the workers, or inside a transaction.
    class StepAside {
    public:
        StepAside();
        ~StepAside();
        StepAside(const StepAside&) = delete;
        StepAside& operator=(const StepAside&) = delete;

    private:
        WorkerPool* pool_;
    };

private:
    // A worker waiting for a job.
    struct Idle {
        std::condition_variable wake;
        bool woken = false;
    };
    void work();
    bool mayStart() const { return running_ + returning_ < turns_; }
    void endTurn(); // with mutex_ held
    void wakeOne(); // with mutex_ held: the worker idle the shortest time, if any

    int turns_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::vector<Idle*> idle_;          // waiting workers, the most recently idle last
    std::condition_variable turnBack_; // handlers that stepped aside: a free turn
    int running_ = 0;                  // handlers running (holding a turn)
    int returning_ = 0;                // handlers waiting to take their turn back
    std::deque<std::function<void()>> jobs_;
    bool draining_ = false;
};
