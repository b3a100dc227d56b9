#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace tessaro::test {

// Records every debug, warning and error line written while it lives (from any
// thread), and keeps them off the test output.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    QString joined() const { return lines().join(QLatin1Char('\n')); }
    bool hasLineStartingWith(const QString &prefix) const;
    int countStartingWith(const QString &prefix) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QtMessageHandler _previous;
    mutable QMutex _mutex;
    QStringList _lines;
};

} // namespace tessaro::test
