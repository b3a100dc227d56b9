#include "shared/printing_module/cups_connection.h"

#include <atomic>

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

namespace tessaro {

namespace {

// How often a wait for the scheduler looks at its deadline and its stop flag.
constexpr double checkEverySeconds = 0.1;

bool onUiThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

CupsConnection::CupsConnection(const PrintServerWait &wait)
    : _wait(wait)
{
    if (onUiThread()) {
        // A fault of the caller, never of the scheduler: said loudly, and nothing waits.
        qCritical("The print server was asked on the UI thread; nothing was sent");
        _refusedOnUiThread = true;
        return;
    }
    const qint64 left = _wait.deadline.isForever() ? 60000 : _wait.deadline.remainingTime();
    const int connectMs = int(qBound(qint64(1), left, qint64(60000)));
    // libcups gives up a connection still being made once the flag it is given turns
    // non-zero: the one whoever waits turns on as it goes, so a close never waits out
    // the connect. libcups reads it as a plain int, which a lock-free atomic int is.
    static_assert(sizeof(std::atomic_int) == sizeof(int) && std::atomic_int::is_always_lock_free);
    int *const cancel = _wait.stop ? reinterpret_cast<int *>(_wait.stop) : nullptr;
    _http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectMs, cancel);
    if (!_http) {
        // Refused at once (no scheduler runs there) is not silent: only a wait that ran
        // out is.
        _gaveUp = waitIsOver();
        return;
    }
    httpSetTimeout(_http, checkEverySeconds, &CupsConnection::keepWaiting, this);
}

CupsConnection::~CupsConnection()
{
    if (_http)
        httpClose(_http);
}

bool CupsConnection::waitIsOver() const
{
    return (_wait.stop && _wait.stop->load() != 0) || _wait.deadline.hasExpired();
}

int CupsConnection::keepWaiting(http_t *, void *self)
{
    auto *connection = static_cast<CupsConnection *>(self);
    if (!connection->waitIsOver())
        return 1;
    connection->_gaveUp = true;
    return 0;
}

} // namespace tessaro
