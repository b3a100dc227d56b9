#pragma once

#include <chrono>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tessaro {

// Ends once `window` has painted its first frame and that frame has gone to the screen
// (the next turn of the event loop), or after `fallback` when it paints none by then (a
// start minimised, a platform that paints nothing), or when the window is deleted.
QCoro::Task<void> firstFrameOf(QWidget *window, std::chrono::milliseconds fallback);

} // namespace tessaro
