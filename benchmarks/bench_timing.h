#pragma once

#include <algorithm>

#include <QList>
#include <QtGlobal>

namespace tessaro::bench {

// The given percentile of timings in nanoseconds, in milliseconds (100 is the worst).
inline double percentileMs(QList<qint64> times, int percent)
{
    std::sort(times.begin(), times.end());
    return double(times[qMin(int(times.size()) - 1, int(times.size()) * percent / 100)]) / 1e6;
}

// One line of figures: median, 95th percentile and worst of `times`.
inline void reportTimes(const char *what, const QList<qint64> &times)
{
    qInfo("%s: median %.3f ms, 95th percentile %.3f ms, worst %.3f ms", what, percentileMs(times, 50),
          percentileMs(times, 95), percentileMs(times, 100));
}

} // namespace tessaro::bench
