#include "support/silent_print_server.h"

#include <QTcpSocket>

#include "shared/printing/print_service.h"

namespace tessaro::test {

SilentPrintServer::SilentPrintServer(std::chrono::milliseconds limit)
{
    // Every connection is kept open, and read from, until the server goes: the client
    // waits for an answer that never comes, rather than seeing the line close.
    QObject::connect(&_listener, &QTcpServer::newConnection, &_listener, [this] {
        while (QTcpSocket *client = _listener.nextPendingConnection()) {
            ++_taken;
            client->setParent(&_listener);
            QObject::connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        }
    });
    if (_listener.listen(QHostAddress::LocalHost, 0))
        _inUse = std::make_unique<PrintServerInUse>(server());
    SystemPrintService::setListingLimit(limit);
    SystemPrintService::setJobLimit(limit);
}

SilentPrintServer::~SilentPrintServer()
{
    SystemPrintService::setListingLimit(SystemPrintService::listingLimit);
    SystemPrintService::setJobLimit(SystemPrintService::jobLimit);
}

QString SilentPrintServer::server() const
{
    return _listener.isListening() ? QStringLiteral("127.0.0.1:") + QString::number(_listener.serverPort())
                                   : QString();
}

} // namespace tessaro::test
