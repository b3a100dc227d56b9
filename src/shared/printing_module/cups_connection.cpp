#include "shared/printing_module/cups_connection.h"

namespace tessaro {

namespace {

// How often a wait for the scheduler looks at its deadline and its stop flag.
constexpr double checkEverySeconds = 0.1;

} // namespace

CupsConnection::CupsConnection(const PrintServerWait &wait)
    : _wait(wait)
{
    const qint64 left = _wait.deadline.isForever() ? 60000 : _wait.deadline.remainingTime();
    const int connectMs = int(qBound(qint64(1), left, qint64(60000)));
    _http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectMs, nullptr);
    if (!_http) {
        _gaveUp = true;
        return;
    }
    httpSetTimeout(_http, checkEverySeconds, &CupsConnection::keepWaiting, this);
}

CupsConnection::~CupsConnection()
{
    if (_http)
        httpClose(_http);
}

int CupsConnection::keepWaiting(http_t *, void *self)
{
    auto *connection = static_cast<CupsConnection *>(self);
    const bool stopped = connection->_wait.stop && connection->_wait.stop->load();
    if (!stopped && !connection->_wait.deadline.hasExpired())
        return 1;
    connection->_gaveUp = true;
    return 0;
}

} // namespace tessaro
