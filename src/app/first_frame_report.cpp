#include "app/first_frame_report.h"

#include <time.h>

#include <chrono>
#include <cstdio>

#include <QCoreApplication>

#include "app/first_frame_watch.h"

namespace tessaro {

void exitAfterFirstFrameWhenAsked(QWidget *window)
{
    if (!qEnvironmentVariableIsSet("TESSARO_EXIT_AFTER_FIRST_FRAME"))
        return;
    whenFirstFramePainted(window, [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // The processor time of all threads so far: unlike the clock, it hardly depends
        // on what else the machine runs.
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::printf("first frame %lld cpu %lld\n",
                    static_cast<long long>(std::chrono::nanoseconds(now).count()),
                    static_cast<long long>(cpu.tv_sec) * 1000000000 + cpu.tv_nsec);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

} // namespace tessaro
