#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace tessaro {

// Lowers the calling thread's priority below the UI thread's, for good: on a single
// core the UI thread then gets the processor whenever it has something to do.
void lowerCurrentThreadPriority();

namespace detail {

// Hands a thread runOffUiThread started to the application, which waits for it as it
// quits. Call on the application's thread.
void ownByApplication(QThread *thread);

template <typename Result> struct WorkerOutcome
{
    std::optional<Result> result;
    std::exception_ptr failure;
};

template <typename Result> struct StartedWorker
{
    QThread *thread;
    std::shared_ptr<WorkerOutcome<Result>> outcome;
    QFuture<void> finished;
};

template <typename Work> auto startWorker(Work work) -> StartedWorker<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    auto outcome = std::make_shared<WorkerOutcome<Result>>();
    auto done = std::make_shared<QPromise<void>>();
    QFuture<void> finished = done->future();
    done->start();
    QThread *worker = QThread::create([done, outcome, work = std::move(work)]() mutable {
        lowerCurrentThreadPriority();
        {
            // The thread object, and the copy of `work` it keeps, is deleted on the
            // caller's thread; this one is emptied and freed here.
            Work owned = std::move(work);
            try {
                outcome->result.emplace(owned());
            } catch (...) {
                outcome->failure = std::current_exception();
            }
        }
        done->finish();
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return {worker, std::move(outcome), std::move(finished)};
}

template <typename Result> QCoro::Task<Result> resultOf(StartedWorker<Result> started)
{
    co_await started.finished;
    if (started.outcome->failure)
        std::rethrow_exception(started.outcome->failure);
    co_return std::move(*started.outcome->result);
}

} // namespace detail

// Runs `work` on a thread of its own at a lower priority and resumes the caller on its
// own thread with what it returns, or with the exception it throws. `work` owns
// everything it reads: the caller, and whatever it points to, may be gone by the time
// the work ends. What `work` holds is freed on the worker too, before the caller
// resumes, and what it returns is handed over without a copy kept elsewhere: freeing
// tens of thousands of values on the UI thread would hold the window still.
// The application owns the thread: it waits for the work to end as it quits, so no work
// outlives the database, the network or the fonts it may still be reading.
template <typename Work> auto runOffUiThread(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    auto started = detail::startWorker(std::move(work));
    detail::ownByApplication(started.thread);
    return detail::resultOf(std::move(started));
}

// The same for one owner that waits, as it goes, for every work it started. Laying out
// a document's text needs the application's font database to the last line, and the
// application tears that down as it closes; an owner that goes before the application
// (a dialog) keeps every build it started inside the application's life. Closing the
// owner in the middle of a long build therefore waits for its end.
class OwnedWorkerThreads
{
public:
    OwnedWorkerThreads() = default;
    ~OwnedWorkerThreads();
    Q_DISABLE_COPY_MOVE(OwnedWorkerThreads)

    // As runOffUiThread(). Call on the owner's thread.
    template <typename Work> auto run(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
    {
        auto started = detail::startWorker(std::move(work));
        track(started.thread);
        return detail::resultOf(std::move(started));
    }

    // Blocks until every work started here has ended.
    void waitForAll();

private:
    friend void detail::ownByApplication(QThread *thread);

    void track(QThread *thread);

    QList<QPointer<QThread>> _threads;
};

} // namespace tessaro
