#pragma once

#include <functional>

class QWidget;

namespace tessaro {

// Calls `painted` once, on the turn of the event loop after a widget of `window` (the
// window itself or any widget in it) first painted: by then that frame has gone to the
// screen. A window whose children cover it may never paint itself, so any of its widgets
// counts. Nothing is called when the window is deleted first.
void whenFirstFramePainted(QWidget *window, std::function<void()> painted);

} // namespace tessaro
