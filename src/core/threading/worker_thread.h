#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include <QFuture>
#include <QPromise>
#include <QThread>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace tessaro {

// Lowers the calling thread's priority below the UI thread's, for good: on a single
// core the UI thread then gets the processor whenever it has something to do.
void lowerCurrentThreadPriority();

// Runs `work` on a thread of its own at a lower priority and resumes the caller on its
// own thread with what it returns, or with the exception it throws. `work` owns
// everything it reads: the caller, and whatever it points to, may be gone by the time
// the work ends. What `work` holds is freed on the worker too, before the caller
// resumes, and what it returns is handed over without a copy kept elsewhere: freeing
// tens of thousands of values on the UI thread would hold the window still.
template <typename Work> auto runOffUiThread(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    struct Outcome
    {
        std::optional<Result> result;
        std::exception_ptr failure;
    };
    auto outcome = std::make_shared<Outcome>();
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
    co_await finished;
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    co_return std::move(*outcome->result);
}

} // namespace tessaro
