#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include "support/await_limit.h"

namespace tessaro::test {

// How long a check that nothing more happens keeps watching, once the event that proves
// the work was done has come: a stray second notice or write, delayed by a sanitizer
// build on two busy cores, still lands inside it.
inline constexpr int quietWindowMs = 500;

// A task that await() gave up on: its reply was lost.
class AwaitTimeout : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

template <typename T> struct AwaitState
{
    QEventLoop *loop = nullptr;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
};

// A coroutine of its own (not a lambda), so that its frame holds the task and the
// state: it may end after await() gave up and returned.
template <typename T> QCoro::Task<void> runToEnd(QCoro::Task<T> task, std::shared_ptr<AwaitState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->result = true;
        } else {
            state->result = co_await std::move(task);
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

} // namespace detail

// Runs the event loop until `task` finishes and returns its result or rethrows its
// exception (QCoro::waitFor would hang on a task that throws). A task that is not done
// within `timeoutMs` throws AwaitTimeout, which fails the test at once instead of
// hanging until the runner's limit.
template <typename T> T await(QCoro::Task<T> task, int timeoutMs = defaultAwaitMs)
{
    auto state = std::make_shared<detail::AwaitState<T>>();
    QEventLoop loop;
    state->loop = &loop;
    detail::runToEnd(std::move(task), state);
    if (!state->done) {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        loop.exec();
    }
    state->loop = nullptr;
    if (!state->done)
        throw AwaitTimeout("await: the task did not finish within " + std::to_string(timeoutMs) + " ms");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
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

// Spins the event loop until `condition` holds or `timeoutMs` passed. The default is
// as generous as await()'s: a condition that holds returns at once, and a sanitizer
// build on a busy two-core machine can take seconds over a few local replies.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = defaultAwaitMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(5); // a polling step: the condition decides, not the time
    return condition();
}

} // namespace tessaro::test
