#pragma once

#include <ctime>

#include <QByteArray>
#include <QtGlobal>

namespace tessaro::test {

// Runs the code of its scope as if the computer stood in `zone` ("Asia/Kolkata"), and
// gives the process its own zone back at the end. Local time is read through the C
// library, which takes TZ up on tzset().
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char *zone)
        : _saved(qgetenv("TZ"))
        , _wasSet(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (_wasSet)
            qputenv("TZ", _saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    QByteArray _saved;
    bool _wasSet;
};

} // namespace tessaro::test
