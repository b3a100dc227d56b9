#pragma once

#include <QSize>

class QWidget;

namespace tessaro {

// The largest part of `wanted` that fits in `room` (a screen's free area) with space
// left for the window's frame and title bar, and never smaller than a usable preview.
QSize sizeWithin(QSize wanted, QSize room);

// Sizes `dialog` to `wanted`, or less where the screen it opens on (that of `over`, or
// the primary one) is smaller: a counter PC's screen is often 1366x768, and a dialog
// taller than that hides its own buttons.
void resizeWithinScreen(QWidget *dialog, QSize wanted, QWidget *over = nullptr);

} // namespace tessaro
