/*
 * Drives a looping animation from elapsed run time. A coarse QTimer fires at the frame rate, and
 * tick() turns the accumulated run time into a phase within the cycle. start() and stop() bank the
 * run time, so a restart resumes from the same phase.
 */
#include "base/paced_loop.h"

#include <algorithm>

namespace tessaro {

// A cycleMs below 1 is raised to 1, so the modulo and division in tick() never see zero.
PacedLoop::PacedLoop(int cycleMs, int framesPerSecond, QObject *parent)
    : QObject(parent)
    , _cycleMs(std::max(1, cycleMs))
{
    // A coarse timer lets the system gather the wake-ups of several timers into one.
    _timer.setTimerType(Qt::CoarseTimer);
    connect(&_timer, &QTimer::timeout, this, &PacedLoop::tick);
    setFramesPerSecond(framesPerSecond);
}

void PacedLoop::setFramesPerSecond(int framesPerSecond)
{
    _framesPerSecond = std::clamp(framesPerSecond, 1, maxFramesPerSecond);
    // Integer division: 60 fps gives a 16 ms interval and 7 fps gives 142 ms.
    _timer.setInterval(1000 / _framesPerSecond);
}

qint64 PacedLoop::runMs() const
{
    return _runBeforeMs + (_clock.isValid() ? _clock.elapsed() : 0);
}

void PacedLoop::start()
{
    if (_timer.isActive())
        return;
    _clock.start();
    _timer.start();
}

void PacedLoop::stop()
{
    if (!_timer.isActive())
        return;
    _timer.stop();
    // Banked before the clock is invalidated, so the next start() counts on from here.
    _runBeforeMs = runMs();
    _clock.invalidate();
}

void PacedLoop::tick()
{
    const double value = double(runMs() % _cycleMs) / _cycleMs;
    // No frame is emitted when the phase has not moved, as with two ticks inside one millisecond.
    if (value == _value)
        return;
    _value = value;
    emit frame(value);
}

} // namespace tessaro
