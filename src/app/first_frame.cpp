/*
 * Suspends the awaiting coroutine until the window's first painted frame, the fallback timer or
 * the window's deletion, whichever comes first.
 */
#include "app/first_frame.h"

#include <memory>

#include <QTimer>
#include <QWidget>

#include "app/first_frame_watch.h"

namespace tessaro {

void FirstFrame::await_suspend(std::coroutine_handle<> waiting)
{
    // Whichever comes first resumes; the others then do nothing.
    auto resumed = std::make_shared<bool>(false);
    const auto resume = [waiting, resumed] {
        // The signals that come later still call this lambda; the shared flag makes them do
        // nothing.
        if (*resumed)
            return;
        *resumed = true;
        waiting.resume();
    };
    whenFirstFramePainted(_window, resume);
    QTimer::singleShot(_fallback, _window, resume);
    QObject::connect(_window, &QObject::destroyed, resume);
}

} // namespace tessaro
