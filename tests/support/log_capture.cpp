/*
 * Installs a static Qt message handler while a LogCapture lives, sending each message into the
 * active instance's list under its mutex and not on to the handler installed before, which the
 * destructor puts back. A newer capture replaces the active pointer, and destroying any capture
 * clears it.
 */
#include "support/log_capture.h"

namespace tessaro::test {

namespace {
LogCapture *active = nullptr;
}

LogCapture::LogCapture()
{
    active = this;
    _previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(_previous);
    active = nullptr;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (!active)
        return;
    QMutexLocker lock(&active->_mutex);
    active->_lines.append(message);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&_mutex);
    return _lines;
}

bool LogCapture::hasLineStartingWith(const QString &prefix) const
{
    return countStartingWith(prefix) > 0;
}

int LogCapture::countStartingWith(const QString &prefix) const
{
    int count = 0;
    // Counts over a copy taken under the lock, so lines logged meanwhile are not counted.
    for (const QString &line : lines())
        count += line.startsWith(prefix) ? 1 : 0;
    return count;
}

void LogCapture::clear()
{
    QMutexLocker lock(&_mutex);
    _lines.clear();
}

} // namespace tessaro::test
