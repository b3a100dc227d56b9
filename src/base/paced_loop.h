#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace tessaro {

// The clock of an endless decorative animation: where the loop stands (0 to 1) is a
// function of the time it has run, and a frame is asked for only as often as the
// animation's motion needs, never more than 60 times a second. Stopped, it keeps its
// place and wakes nobody; started again, it goes on from there.
class PacedLoop : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxFramesPerSecond = 60;

    PacedLoop(int cycleMs, int framesPerSecond, QObject *parent = nullptr);

    int cycleMs() const { return _cycleMs; }
    int framesPerSecond() const { return _framesPerSecond; }
    // Takes effect from the next frame; capped at maxFramesPerSecond.
    void setFramesPerSecond(int framesPerSecond);

    // Where the loop stood at its last frame, 0 (inclusive) to 1 (exclusive).
    double value() const { return _value; }
    bool isRunning() const { return _timer.isActive(); }

    void start();
    void stop();

signals:
    // A new frame is due; `value` is where the loop stands now.
    void frame(double value);

private:
    void tick();
    qint64 runMs() const;

    int _cycleMs;
    int _framesPerSecond = maxFramesPerSecond;
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _runBeforeMs = 0;
    double _value = 0;
};

} // namespace tessaro
