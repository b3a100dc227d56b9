#pragma once

class QWidget;

namespace tessaro {

// For start-up measurements (benchmarks/bench_first_frame): when the environment
// variable TESSARO_EXIT_AFTER_FIRST_FRAME is set, `window`'s first painted frame prints
// "first frame <nanoseconds>" on standard output, read from the steady clock that the
// harness reads too, and ends the event loop. Without the variable it does nothing.
void exitAfterFirstFrameWhenAsked(QWidget *window);

} // namespace tessaro
