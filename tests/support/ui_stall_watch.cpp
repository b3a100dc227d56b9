#include "support/ui_stall_watch.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>

namespace tessaro::test {

namespace {

// How long the calling thread has waited, ready to run, for a processor: the second
// figure of Linux's schedstat, in nanoseconds. 0 where the system does not tell.
qint64 waitedForProcessorMs()
{
    QFile stats(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stats.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> figures = stats.readAll().simplified().split(' ');
    return figures.size() >= 2 ? figures.at(1).toLongLong() / 1000000 : 0;
}

} // namespace

UiStallWatch::UiStallWatch()
{
    _ticker.setTimerType(Qt::PreciseTimer);
    _ticker.setInterval(tickMs);
    connect(&_ticker, &QTimer::timeout, this, [this] {
        _longest = qMax(_longest, gapSinceTick());
        _sinceTick.restart();
        _waitedAtTickMs = waitedForProcessorMs();
    });
}

void UiStallWatch::start(QWidget *window)
{
    if (window) {
        QCoreApplication::sendPostedEvents();
        window->repaint();
    }
    _longest = 0;
    _sinceTick.start();
    _waitedAtTickMs = waitedForProcessorMs();
    _ticker.start();
}

qint64 UiStallWatch::gapSinceTick() const
{
    return _sinceTick.elapsed() - tickMs - (waitedForProcessorMs() - _waitedAtTickMs);
}

qint64 UiStallWatch::longestStallMs() const
{
    if (!_sinceTick.isValid())
        return 0;
    return qMax(_longest, gapSinceTick());
}

bool UiStallWatch::stayedLive(const char *road) const
{
    const qint64 longest = longestStallMs();
    qInfo("longest UI stall, %s: %lld ms", road, longest);
    return longest < allowedStallMs;
}

} // namespace tessaro::test
