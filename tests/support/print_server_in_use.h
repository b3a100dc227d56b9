#pragma once

#include <QByteArray>
#include <QString>

namespace tessaro::test {

// Points CUPS_SERVER at `server` ("host:port") while it lives, and back as it goes.
// libcups reads the address once per thread: each worker thread of the print service
// asks the server in use when it starts.
class PrintServerInUse
{
public:
    explicit PrintServerInUse(const QString &server);
    ~PrintServerInUse();
    Q_DISABLE_COPY_MOVE(PrintServerInUse)

private:
    QByteArray _before;
};

} // namespace tessaro::test
