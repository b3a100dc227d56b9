#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace tessaro::test {

// Measures how long the UI thread stands still: a timer on it ticks every few
// milliseconds, and the longest gap between two ticks, less the interval, is the
// longest time the thread did nothing else. Time the thread was ready to run but
// waited for a processor is not counted (where the system tells it): other programs on
// a loaded machine hold any thread up, and that is not the client standing still. Only
// the time since start() counts.
class UiStallWatch : public QObject
{
public:
    UiStallWatch();

    // Starts timing. A `window` given is laid out and drawn first: what a screen draws
    // after a load is its own, not the road timed from here.
    void start(QWidget *window = nullptr);
    // The longest stall since start(), in milliseconds, counting the one under way.
    // Call on the UI thread.
    qint64 longestStallMs() const;
    // Logs the longest stall under the name of the `road` taken (the figure a change of
    // printing reports); whether it stayed within what a clerk does not notice.
    bool stayedLive(const char *road) const;

    // Far above what a loaded machine's scheduling and the sanitizers add to a step of
    // the UI thread (a worker of low priority holding a lock the UI thread needs, on a
    // machine with every core busy), and far below what a question to a silent or slow
    // print server holds the thread for when asked there (the server's whole limit, 5 s
    // and more).
    static constexpr qint64 allowedStallMs = 2000;

private:
    static constexpr int tickMs = 5;

    // The gap since the last tick, less the time waited for a processor meanwhile.
    qint64 gapSinceTick() const;

    QTimer _ticker;
    QElapsedTimer _sinceTick;
    qint64 _waitedAtTickMs = 0;
    qint64 _longest = 0;
};

} // namespace tessaro::test
