#pragma once

#include <chrono>
#include <memory>

#include <QString>
#include <QTcpServer>

#include "support/print_server_in_use.h"

namespace tessaro::test {

// A print server that takes every connection and never answers: the scheduler of a
// hung print server, or one behind a network that drops its replies. While it lives,
// CUPS_SERVER points at it (each worker thread of the print service reads it afresh)
// and the print service waits `limit` for a list of printers and for a job to be
// taken; all are put back as it goes. Asking it on the UI thread would stand the window
// still for the whole limit, far longer than a loaded machine ever holds a thread up.
class SilentPrintServer
{
public:
    explicit SilentPrintServer(std::chrono::milliseconds limit = std::chrono::milliseconds(6000));
    ~SilentPrintServer();
    Q_DISABLE_COPY_MOVE(SilentPrintServer)

    // "127.0.0.1:port"; empty when it could not listen.
    QString server() const;
    // How many connections it has taken so far.
    int connectionsTaken() const { return _taken; }

private:
    QTcpServer _listener;
    std::unique_ptr<PrintServerInUse> _inUse;
    int _taken = 0;
};

} // namespace tessaro::test
