#include "WorkerPool.h"

#include "storage/Database.h"

#include <algorithm>

namespace {
thread_local WorkerPool* t_pool = nullptr; // the pool whose worker this thread is
}

WorkerPool::WorkerPool(int workers, int running) {
    workers = std::max(1, workers);
    turns_ = running <= 0 || running > workers ? workers : running;
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    drain();
}

void WorkerPool::drain() {
    {
        std::lock_guard lock(mutex_);
        draining_ = true;
        while (!idle_.empty())
            wakeOne();
    }
    for (auto& t : workers_)
        if (t.joinable()) t.join();
}

void WorkerPool::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (!draining_) {
            jobs_.push_back(std::move(job));
            if (mayStart()) wakeOne();
            return;
        }
    }
    job(); // the workers have gone: run here, so the job is not lost
}

void WorkerPool::work() {
    t_pool = this;
    Idle me;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            while (!draining_ && (jobs_.empty() || !mayStart())) {
                me.woken = false;
                idle_.push_back(&me);
                me.wake.wait(lock, [&me] { return me.woken; });
            }
            if (jobs_.empty()) return; // draining and nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
            if (!jobs_.empty() && mayStart()) wakeOne();
        }
        job();
        std::lock_guard lock(mutex_);
        endTurn();
    }
}

void WorkerPool::wakeOne() {
    if (idle_.empty()) return;
    Idle* worker = idle_.back();
    idle_.pop_back();
    worker->woken = true;
    worker->wake.notify_one();
}

void WorkerPool::endTurn() {
    --running_;
    if (returning_ > 0)
        turnBack_.notify_one();
    else if (!jobs_.empty())
        wakeOne();
}

WorkerPool::StepAside::StepAside() : pool_(t_pool) {
    // A handler in a transaction keeps its turn: the ones running may be waiting for its locks.
    if (sql::inTransaction()) pool_ = nullptr;
    if (!pool_) return;
    std::lock_guard lock(pool_->mutex_);
    pool_->endTurn();
}

WorkerPool::StepAside::~StepAside() {
    if (!pool_) return;
    std::unique_lock lock(pool_->mutex_);
    ++pool_->returning_;
    pool_->turnBack_.wait(lock, [this] { return pool_->running_ < pool_->turns_; });
    --pool_->returning_;
    ++pool_->running_;
}
