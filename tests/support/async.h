#pragma once

#include <exception>
#include <optional>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>

#include <qcoro/qcorotask.h>

namespace tessaro::test {

// Runs the event loop until `task` finishes and returns its result or rethrows its
// exception (QCoro::waitFor would hang on a task that throws).
template <typename T> T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result = true;
            } else {
                result = co_await std::move(task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// The exception of type E that `task` fails with; none when it succeeds or fails
// otherwise (the other exception then propagates).
template <typename E, typename T> std::optional<E> awaitFailure(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const E &error) {
        return error;
    }
    return std::nullopt;
}

// Spins the event loop until `condition` holds or `timeoutMs` passed.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(5);
    return condition();
}

} // namespace tessaro::test
