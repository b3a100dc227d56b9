#pragma once

class QWidget;

namespace tessaro {

// For start-up measurements (benchmarks/bench_first_frame): when the environment
// variable TESSARO_EXIT_AFTER_FIRST_FRAME is set, `window`'s first painted frame prints
// "first frame <nanoseconds> cpu <nanoseconds>" on standard output (the steady clock,
// which the harness reads too, and the processor time the process used so far) and
// ends the event loop. Without the variable it does nothing.
void exitAfterFirstFrameWhenAsked(QWidget *window);

} // namespace tessaro
