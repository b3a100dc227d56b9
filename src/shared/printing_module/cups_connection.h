#pragma once

#include <cups/cups.h>

#include "shared/printing/printing_backend.h"

namespace tessaro {

// A connection of the calling thread's own to the scheduler that libcups would use
// (CUPS_SERVER, client.conf or the local socket), which gives up on any answer once
// `wait` has run out: libcups's own connection waits a minute and more for a silent
// scheduler, and polls again after that. Every question to the scheduler goes over one
// of these, never over libcups's own connection. It never connects on the application's
// UI thread, where a silent scheduler would stand the window still.
class CupsConnection
{
public:
    explicit CupsConnection(const PrintServerWait &wait);
    ~CupsConnection();
    Q_DISABLE_COPY_MOVE(CupsConnection)

    // Null when the scheduler could not be reached, in time or at all.
    http_t *http() const { return _http; }
    // Whether a wait for the scheduler was given up: it was silent past the limit, or
    // whoever waited went.
    bool gaveUp() const { return _gaveUp; }
    // Whether it was asked on the UI thread, and so never connected.
    bool refusedOnUiThread() const { return _refusedOnUiThread; }
    // Whether the wait has run out, or whoever waited is going.
    bool waitIsOver() const;

private:
    static int keepWaiting(http_t *http, void *self);

    PrintServerWait _wait;
    http_t *_http = nullptr;
    bool _gaveUp = false;
    bool _refusedOnUiThread = false;
};

} // namespace tessaro
