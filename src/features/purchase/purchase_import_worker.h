#pragma once

#include <memory>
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
// the work ends.
template <typename Work> auto runOffUiThread(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThread *worker = QThread::create([promise, work = std::move(work)]() mutable {
        lowerCurrentThreadPriority();
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    co_return co_await future;
}

} // namespace tessaro
