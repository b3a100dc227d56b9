#include "support/ui_stall_watch.h"

#include <QCoreApplication>
#include <QWidget>

namespace tessaro::test {

UiStallWatch::UiStallWatch()
{
    _ticker.setTimerType(Qt::PreciseTimer);
    _ticker.setInterval(tickMs);
    connect(&_ticker, &QTimer::timeout, this,
            [this] { _longest = qMax(_longest, _sinceTick.restart() - tickMs); });
}

void UiStallWatch::start(QWidget *window)
{
    if (window) {
        QCoreApplication::sendPostedEvents();
        window->repaint();
    }
    _longest = 0;
    _sinceTick.start();
    _ticker.start();
}

qint64 UiStallWatch::longestStallMs() const
{
    if (!_sinceTick.isValid())
        return 0;
    return qMax(_longest, _sinceTick.elapsed() - tickMs);
}

bool UiStallWatch::stayedLive(const char *road) const
{
    const qint64 longest = longestStallMs();
    qInfo("longest UI stall, %s: %lld ms", road, longest);
    return longest < allowedStallMs;
}

} // namespace tessaro::test
