#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <optional>
#include <utility>

namespace crossover::designer {

// One worker at a time for the newest of a stream of jobs, each asked for at a generation of
// the design: a job asked for while another runs waits, replaced by any newer one, and starts
// as soon as the running one has ended, so that a burst of changes costs one run beyond the
// newest, never a queue. Every result is handed back on the owner's thread with the generation
// it was asked at; whoever takes it drops one of an older design.
template <class Job, class Result> class NewestRun {
public:
    using Work = std::function<Result(Job)>;                         // on the worker
    using Prepare = std::function<void(Job&)>;                       // on the owner's thread
    using Done = std::function<void(int generation, Result result)>; // on the owner's thread

    // prepare, when given, is called for each job as its worker starts.
    NewestRun(QObject* owner, Work work, Done done, Prepare prepare = {})
        : work_(std::move(work))
        , done_(std::move(done))
        , prepare_(std::move(prepare)) {
        QObject::connect(&watcher_, &QFutureWatcherBase::finished, owner, [this] { Finished(); });
    }
    NewestRun(const NewestRun&) = delete;
    NewestRun& operator=(const NewestRun&) = delete;
    ~NewestRun() { Stop(); }

    // The job runs now, or once the running one has ended unless a newer one is asked first.
    void Ask(int generation, Job job) {
        pending_.emplace(generation, std::move(job));
        if (!busy_) {
            StartPending();
        }
    }
    // The waiting job, if any, is forgotten.
    void Drop() { pending_.reset(); }
    // A worker runs, or its result is not yet handed back.
    bool Busy() const { return busy_; }
    // Forgets the waiting job and waits for the running one, whose result is not handed back.
    void Stop() {
        pending_.reset();
        watcher_.waitForFinished();
    }

private:
    void StartPending() {
        busy_ = true;
        auto [generation, job] = std::move(*pending_);
        pending_.reset();
        if (prepare_) {
            prepare_(job);
        }
        watcher_.setFuture(QtConcurrent::run(
            [work = work_, generation = generation, job = std::move(job)]() mutable {
                return std::pair<int, Result>(generation, work(std::move(job)));
            }));
    }
    void Finished() {
        std::pair<int, Result> finished = watcher_.result();
        busy_ = false;
        if (pending_) {
            StartPending();
        }
        done_(finished.first, std::move(finished.second));
    }

    Work work_;
    Done done_;
    Prepare prepare_;
    QFutureWatcher<std::pair<int, Result>> watcher_;
    std::optional<std::pair<int, Job>> pending_;
    bool busy_ = false;
};

} // namespace crossover::designer
