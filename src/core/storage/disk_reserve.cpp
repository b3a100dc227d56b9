#include "core/storage/disk_reserve.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/debug_log.h"

namespace tessaro {

namespace {

constexpr qint64 chunk = 64 * 1024;
const QString keyKey = QStringLiteral("key");
const QString noteKey = QStringLiteral("note");
const QString doneKey = QStringLiteral("done");

// Writes all of `bytes` at `offset`; false (with errno) when the disk takes less.
bool writeAt(int fd, const char *bytes, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size_t(size), off_t(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes += written;
        size -= written;
        offset += written;
    }
    return true;
}

} // namespace

DiskReserve::DiskReserve(const QString &databasePath, qint64 bytes)
    : _path(pathFor(databasePath))
    , _bytes(bytes)
{}

DiskReserve::~DiskReserve()
{
    if (_fd < 0)
        return;
    ::close(_fd);
    // The room is wanted only while the client runs; a reserve holding no note goes with
    // the database's close, so a start that ends at its first question leaves the folder
    // as it found it. One holding notes stays: they are read at the next start.
    if (_notes.isEmpty())
        QFile::remove(_path);
}

QString DiskReserve::pathFor(const QString &databasePath)
{
    return databasePath + QStringLiteral("-reserve");
}

bool DiskReserve::openFile()
{
    if (_fd >= 0)
        return true;
    _fd = ::open(QFile::encodeName(_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (_fd < 0) {
        _outOfSpace = errno == ENOSPC;
        return false;
    }
    // Its notes name bills: its owner's alone, like the database, whatever made it.
    ::fchmod(_fd, S_IRUSR | S_IWUSR);
    return true;
}

qint64 DiskReserve::fileSize() const
{
    struct stat status
    {
    };
    return ::fstat(_fd, &status) == 0 ? qint64(status.st_size) : 0;
}

QByteArray DiskReserve::readNotes(int fd)
{
    // The notes run up to the first zero byte; what follows is room.
    QByteArray notes;
    for (qint64 offset = 0;;) {
        QByteArray block(int(chunk), '\0');
        const ssize_t read = ::pread(fd, block.data(), size_t(block.size()), off_t(offset));
        if (read <= 0)
            break;
        block.truncate(read);
        const qsizetype end = block.indexOf('\0');
        notes.append(end < 0 ? block : block.left(end));
        if (end >= 0)
            break;
        offset += read;
    }
    return notes;
}

QHash<QString, QString> DiskReserve::parseNotes(const QByteArray &notes)
{
    QHash<QString, QString> parsed;
    for (const QByteArray &line : notes.split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        const QString key = record.value(keyKey).toString();
        // A line a crash cut short reads as nothing.
        if (key.isEmpty())
            continue;
        if (record.value(doneKey).toBool())
            parsed.remove(key);
        else if (record.value(noteKey).isString())
            parsed.insert(key, record.value(noteKey).toString());
    }
    return parsed;
}

QHash<QString, QString> DiskReserve::notesOnDisk(const QString &databasePath)
{
    const int fd = ::open(QFile::encodeName(pathFor(databasePath)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const QByteArray notes = readNotes(fd);
    ::close(fd);
    return parseNotes(notes);
}

bool DiskReserve::open()
{
    if (!openFile()) {
        debugLine(QStringLiteral("DEBUG: The room kept for settling bills could not be taken: ") + _path);
        return false;
    }
    const QByteArray notes = readNotes(_fd);
    _notesEnd = notes.size();
    _notes = parseNotes(notes);
    return makeWhole();
}

bool DiskReserve::makeWhole()
{
    if (_whole)
        return true;
    _outOfSpace = false;
    if (!openFile())
        return false;
    // Written, not only sized: a file merely set to its length holds no room.
    const QByteArray zeros(chunk, '\0');
    for (qint64 size = fileSize(); size < _bytes;) {
        const qint64 step = qMin(chunk, _bytes - size);
        if (!writeAt(_fd, zeros.constData(), step, size)) {
            _outOfSpace = errno == ENOSPC || errno == EDQUOT;
            // What was taken stays taken; the rest is tried again before the next bill.
            return false;
        }
        size += step;
    }
    // Not synced: the room is the disk's to count as taken once written, and the
    // file systems do so at the write (even those that place the blocks later).
    _whole = true;
    return true;
}

void DiskReserve::release()
{
    _whole = false;
    if (_fd < 0)
        return;
    // The notes, the zero that ends them and the room for the next ones stay: the note
    // of a refusal is wanted most when the disk is full, and then no new block comes.
    const qint64 kept = qMax(_notesEnd + 1, qMin(_bytes, noteRoomBytes));
    if (fileSize() > kept && ::ftruncate(_fd, off_t(kept)) != 0)
        debugLine(QStringLiteral("DEBUG: The room kept for settling bills could not be given up: ") + _path);
}

bool DiskReserve::isOutOfRoom(const DbError &error)
{
    constexpr int sqliteIoError = 10;
    constexpr int sqliteFull = 13;
    return error.sqliteCode() == sqliteFull || error.sqliteCode() == sqliteIoError;
}

bool DiskReserve::appendLine(const QByteArray &line)
{
    if (!openFile())
        return false;
    // A line a crash cut short is closed before the next one begins.
    QByteArray record = line;
    record.append('\n').append('\0');
    if (_notesEnd > 0)
        record.prepend('\n');
    if (!writeAt(_fd, record.constData(), record.size(), _notesEnd) || ::fdatasync(_fd) != 0)
        return false;
    _notesEnd += record.size() - 1;
    return true;
}

bool DiskReserve::note(const QString &key, const QString &text)
{
    _notes.insert(key, text);
    const QJsonObject record{{keyKey, key}, {noteKey, text}};
    return appendLine(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

void DiskReserve::forget(const QStringList &keys)
{
    bool forgot = false;
    for (const QString &key : keys)
        forgot = _notes.remove(key) > 0 || forgot;
    if (!forgot || _fd < 0)
        return;
    if (_notes.isEmpty()) {
        // One zero byte ends the notes where they begin: none is left to read.
        if (writeAt(_fd, "\0", 1, 0) && ::fdatasync(_fd) == 0)
            _notesEnd = 0;
        return;
    }
    for (const QString &key : keys)
        appendLine(QJsonDocument(QJsonObject{{keyKey, key}, {doneKey, true}}).toJson(QJsonDocument::Compact));
}

} // namespace tessaro
