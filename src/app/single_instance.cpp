#include "app/single_instance.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "base/debug_log.h"

namespace tessaro {

namespace {

constexpr int answerWaitMs = 3000;
// How long a start waits for another start on the same folder to finish its claim.
constexpr int claimWaitMs = 2000;
const QByteArray showRequest = QByteArrayLiteral("show\n");

int openAt(const QByteArray &path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do {
        // Never through a link: the lock's file is written, and a link could name any file.
        fd = ::open(path.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void closeFile(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// What lies at `path` (not through a link); false when nothing does.
bool statAt(const QByteArray &path, struct stat &found)
{
    return ::lstat(path.constData(), &found) == 0;
}

// Whether `path` names the file open as `fd` still: a client that ended removed the file
// it held while this one opened it, and a lock on that file holds nothing.
bool stillNamed(int fd, const QByteArray &path)
{
    struct stat held = {};
    struct stat named = {};
    return ::fstat(fd, &held) == 0 && statAt(path, named) && held.st_dev == named.st_dev
           && held.st_ino == named.st_ino;
}

// Starts that claim the same folder at the same moment take turns: one of them may be
// replacing a lock file that neither could open, and the other must find the new file,
// not remove it too. Held for the claim alone, on the folder itself.
class ClaimTurn
{
public:
    explicit ClaimTurn(const QByteArray &folder)
        : _fd(openAt(folder, O_RDONLY | O_DIRECTORY))
    {
        const QDeadlineTimer deadline(claimWaitMs);
        while (_fd >= 0 && ::flock(_fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK
               && !deadline.hasExpired())
            QThread::msleep(10);
    }
    ~ClaimTurn() { closeFile(_fd); }
    ClaimTurn(const ClaimTurn &) = delete;
    ClaimTurn &operator=(const ClaimTurn &) = delete;

private:
    int _fd;
};

// Whether a process holds an operating-system lock on the file `found`: the kernel's own
// list of locks names every lock by its file, whoever holds it, so a client of another
// user is seen too, though this user may neither open its lock file nor reach it.
bool lockedByAnyProcess(const struct stat &found)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:1234567 0 EOF"; a lock waited for has "->"
    // before its kind.
    const QByteArray file = QByteArray::number(major(found.st_dev), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(minor(found.st_dev), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(quint64(found.st_ino));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(5) == file)
            return true;
    }
    return false;
}

// Who holds the lock, for a person who opens the file: the lock itself is the
// operating system's, and ends with the process. Written to disk before the start goes
// on.
void record(int fd)
{
    const QByteArray text =
        QByteArray::number(qint64(::getpid())) + "\nTessaro\n" + QHostInfo::localHostName().toUtf8() + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size()
        || ::fsync(fd) != 0)
        debugLine(QStringLiteral("DEBUG: the data folder's lock file could not be written: ")
                  + QString::fromLocal8Bit(::strerror(errno)));
    // Only its owner may read who runs the client.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject *parent)
    : QObject(parent)
    , _folder(QFileInfo(folder).absoluteFilePath())
{}

SingleInstance::~SingleInstance()
{
    // Removed while still locked, so that a start that opened it meanwhile finds it gone
    // once it holds it, and makes its own.
    if (_removeAtEnd)
        ::unlink(QFile::encodeName(lockPath()).constData());
    closeFile(_lock);
}

QString SingleInstance::lockName()
{
    return QStringLiteral("tessaro.lock");
}

QString SingleInstance::lockPath() const
{
    return QDir(_folder).filePath(lockName());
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
    Claim claimed = Claim::Unavailable;
    {
        const ClaimTurn turn(QFile::encodeName(_folder));
        claimed = claimLockFile();
    }
    if (claimed == Claim::Held)
        listen();
    return claimed;
}

bool SingleInstance::answers()
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(answerWaitMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

SingleInstance::Claim SingleInstance::claimLockFile()
{
    const QByteArray path = QFile::encodeName(lockPath());
    // A few turns at most: each one follows a lock file that went while it was opened.
    constexpr int attemptsAtMost = 5;
    for (int attempt = 0; attempt < attemptsAtMost; ++attempt) {
        int fd = openAt(path, O_RDWR | O_CREAT, S_IRUSR | S_IWUSR);
        const bool writable = fd >= 0;
        const int openError = writable ? 0 : errno;
        // A folder of the lock's name is locked itself; a file this user may read but not
        // write (or one on a disk mounted read-only) is locked as it is.
        if (fd < 0 && openError == EISDIR)
            fd = openAt(path, O_RDONLY | O_DIRECTORY);
        else if (fd < 0 && (openError == EACCES || openError == EPERM || openError == EROFS))
            fd = openAt(path, O_RDONLY);
        if (fd < 0) {
            // Why the file could not be made or opened, not why a second look found none.
            const int error = errno == ENOENT && openError != 0 ? openError : errno;
            struct stat found = {};
            if (!statAt(path, found)) {
                // Nothing there, and no file can be made: a read-only or full folder.
                debugLine(QStringLiteral("DEBUG: the data folder cannot be locked for this client (%1: %2)")
                              .arg(QDir::toNativeSeparators(lockPath()),
                                   QString::fromLocal8Bit(::strerror(error))));
                return Claim::Unavailable;
            }
            // A running client holds the folder, whatever its lock file is (another user's
            // client on this folder, whose lock this user can neither open nor reach).
            if (lockedByAnyProcess(found) || answers())
                return Claim::Taken;
            // What this user cannot open (another user's file, a link, a socket), no running
            // client holds: it goes, and a lock file of this client's takes its place. On a
            // disk mounted read-only nothing can go: the database's own open says so.
            const int removed = openError == EROFS       ? -1
                                : S_ISDIR(found.st_mode) ? ::rmdir(path.constData())
                                                         : ::unlink(path.constData());
            if (removed == 0 && attempt == 0)
                continue;
            if (openError == EROFS || (removed != 0 && errno == EROFS)) {
                debugLine(QStringLiteral("DEBUG: the data folder is read-only; its lock file %1 stays")
                              .arg(QDir::toNativeSeparators(lockPath())));
                return Claim::Unavailable;
            }
            _problem =
                QStringLiteral("The client cannot start: its data folder is held by the lock file %1, "
                               "which this user can neither open nor remove (%2), and no running "
                               "client answers for it. Remove that file (as its owner or an "
                               "administrator) and start the client again.")
                    .arg(QDir::toNativeSeparators(lockPath()), QString::fromLocal8Bit(::strerror(error)));
            return Claim::Blocked;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            closeFile(fd);
            if (error == EWOULDBLOCK)
                return Claim::Taken;
            debugLine(
                QStringLiteral("DEBUG: the data folder's lock file cannot be locked (%1: %2)")
                    .arg(QDir::toNativeSeparators(lockPath()), QString::fromLocal8Bit(::strerror(error))));
            return Claim::Unavailable;
        }
        if (!stillNamed(fd, path)) {
            closeFile(fd);
            continue;
        }
        _lock = fd;
        if (writable) {
            record(fd);
            _removeAtEnd = true;
        }
        return Claim::Held;
    }
    debugLine(QStringLiteral("DEBUG: the data folder's lock file kept changing while it was claimed (%1)")
                  .arg(QDir::toNativeSeparators(lockPath())));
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
