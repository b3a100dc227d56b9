#include "app/first_frame_report.h"

#include <time.h>

#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tessaro {

namespace {

class FirstFrameReport : public QObject
{
public:
    explicit FirstFrameReport(QWidget *window)
        : QObject(window)
        , _window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != _window || event->type() != QEvent::Paint)
            return false;
        _window->removeEventFilter(this);
        // The window's paint event comes first in its frame; the children are painted and
        // the frame is sent to the display before the next turn of the event loop.
        QTimer::singleShot(0, this, [] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            // The processor time of all threads so far: unlike the clock, it hardly
            // depends on what else the machine runs.
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::printf("first frame %lld cpu %lld\n",
                        static_cast<long long>(std::chrono::nanoseconds(now).count()),
                        static_cast<long long>(cpu.tv_sec) * 1000000000 + cpu.tv_nsec);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        return false;
    }

private:
    QWidget *_window;
};

} // namespace

void exitAfterFirstFrameWhenAsked(QWidget *window)
{
    if (qEnvironmentVariableIsSet("TESSARO_EXIT_AFTER_FIRST_FRAME"))
        new FirstFrameReport(window);
}

} // namespace tessaro
