#include "support/silent_print_server.h"

#include <QTcpSocket>

#include "shared/printing/print_service.h"

namespace tessaro::test {

SilentPrintServer::SilentPrintServer(std::chrono::milliseconds listingLimit)
    : _realServer(qgetenv("CUPS_SERVER"))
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
        qputenv("CUPS_SERVER", server().toLatin1());
    SystemPrintService::setListingLimit(listingLimit);
}

SilentPrintServer::~SilentPrintServer()
{
    SystemPrintService::setListingLimit(SystemPrintService::listingLimit);
    if (_realServer.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", _realServer);
}

QString SilentPrintServer::server() const
{
    return _listener.isListening() ? QStringLiteral("127.0.0.1:") + QString::number(_listener.serverPort())
                                   : QString();
}

} // namespace tessaro::test
