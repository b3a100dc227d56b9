#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include "base/debug_log.h"
#include "base/owner_only.h"

namespace tessaro {

namespace {

constexpr int answerWaitMs = 3000;
const QByteArray showRequest = QByteArrayLiteral("show\n");

} // namespace

SingleInstance::SingleInstance(QString folder, QObject *parent)
    : QObject(parent)
    , _folder(QFileInfo(folder).absoluteFilePath())
    , _lock(std::make_unique<QLockFile>(QDir(_folder).filePath(lockName())))
{
    // A running client's lock never counts as left behind by its age: only the death of
    // the process that made it frees it.
    _lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockName()
{
    return QStringLiteral("tessaro.lock");
}

QString SingleInstance::serverName() const
{
    // Named after the folder, so that clients of other folders (other users) never meet.
    const QByteArray digest =
        QCryptographicHash::hash(_folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("tessaro-%1").arg(QString::fromLatin1(digest));
}

SingleInstance::Claim SingleInstance::claim()
{
    if (_lock->tryLock(0)) {
        keepToOwner(_lock->fileName());
        listen();
        return Claim::Held;
    }
    if (_lock->error() == QLockFile::LockFailedError)
        return Claim::Taken;
    debugLine(QStringLiteral("DEBUG: the data folder cannot be locked for this client (%1)")
                  .arg(QDir::toNativeSeparators(_lock->fileName())));
    return Claim::Unavailable;
}

void SingleInstance::listen()
{
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours: a server of that name is what a killed client left.
    QLocalServer::removeServer(serverName());
    if (!_server->listen(serverName())) {
        debugLine(QStringLiteral("DEBUG: a later start cannot reach this client: ") + _server->errorString());
        return;
    }
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(showRequest.trimmed())) {
                    debugLine(QStringLiteral("DEBUG: another start of the client asked for this window"));
                    emit showRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::askToShow()
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(answerWaitMs))
        return false;
    socket.write(showRequest);
    const bool sent = socket.waitForBytesWritten(answerWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(answerWaitMs);
    return sent;
}

} // namespace tessaro
