#pragma once

#include <exception>
#include <memory>
#include <type_traits>

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QPromise>
#include <QThread>

namespace tessaro::documents {

// Starts document builds on threads of their own for one owner, and waits for them when
// the owner goes. Laying out text needs the application's font database to the last
// line, and the application tears that down as it closes; an owner that goes before the
// application (a dialog, a page) keeps every build it started inside the application's
// life. Closing the owner in the middle of a long build therefore waits for its end.
class RenderThreads
{
public:
    RenderThreads() = default;
    ~RenderThreads();
    Q_DISABLE_COPY_MOVE(RenderThreads)

    // Runs `build` on a new thread; the future gives what it returns, or what it throws.
    // `build` owns everything it reads. Call on the owner's thread.
    template <typename Build> QFuture<std::invoke_result_t<Build>> start(Build build);

    // Blocks until every build started here has ended.
    void waitForAll();

private:
    void track(QThread *thread);

    QList<QPointer<QThread>> _threads;
};

template <typename Build> QFuture<std::invoke_result_t<Build>> RenderThreads::start(Build build)
{
    using Result = std::invoke_result_t<Build>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThread *thread = QThread::create([promise, build = std::move(build)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                build();
            } else {
                promise->addResult(build());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    track(thread);
    thread->start();
    return future;
}

} // namespace tessaro::documents
