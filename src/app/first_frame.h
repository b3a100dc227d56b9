#pragma once

#include <chrono>
#include <coroutine>

class QWidget;

namespace tessaro {

// Awaited, resumes the coroutine once `window` has painted its first frame and that
// frame has gone to the screen (see whenFirstFramePainted), or after `fallback` when it
// paints none by then (a start minimised, a platform that paints nothing), or when the
// window is deleted. It resumes directly, before any other work posted on the same turn
// of the event loop (such as what other first-frame watchers start).
class FirstFrame
{
public:
    FirstFrame(QWidget *window, std::chrono::milliseconds fallback)
        : _window(window)
        , _fallback(fallback)
    {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}

private:
    QWidget *_window;
    std::chrono::milliseconds _fallback;
};

} // namespace tessaro
