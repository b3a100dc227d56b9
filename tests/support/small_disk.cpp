/*
 * Mounts a tmpfs of the given size with mode 0755 on the chosen folder, or on the object's own
 * temporary folder, and keeps the strerror text when mounting fails. The destructor detaches the
 * disk only if it was mounted. fill() writes a hidden filler file until the disk refuses more,
 * free() deletes that file, and setReadOnly() remounts with the same options.
 */
#include "support/small_disk.h"

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

#include <QDir>
#include <QFile>

namespace tessaro::test {

namespace {

const QString fillerName = QStringLiteral(".filler");

} // namespace

// `_at` may read `_dir.path()` here only because `_dir` is declared before `_at`.
SmallDisk::SmallDisk(qint64 bytes, const QString &at)
    : _at(at.isEmpty() ? _dir.path() : at)
    , _options("size=" + QByteArray::number(bytes) + ",mode=0755")
{
    if (at.isEmpty() && !_dir.isValid()) {
        _error = QStringLiteral("no temporary folder");
        return;
    }
    // `errno` is read at once, before any other call can change it.
    if (::mount("tmpfs", QFile::encodeName(_at).constData(), "tmpfs", 0, _options.constData()) != 0) {
        _error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    _mounted = true;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH below unmounts even while a file on the disk is still open.
    if (!_mounted)
        return;
    ::umount2(QFile::encodeName(_at).constData(), MNT_DETACH);
}

bool SmallDisk::fill()
{
    QFile filler(QDir(path()).filePath(fillerName));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // Blocks while they fit, then single bytes up to the last one.
    for (const qsizetype size : {qsizetype(64 * 1024), qsizetype(1)}) {
        const QByteArray block(size, 'x');
        while (filler.write(block) == size) {
        }
        // A short write leaves an error on the file; clearing it lets the one-byte pass go on.
        filler.unsetError();
    }
    return true;
}

bool SmallDisk::setReadOnly(bool readOnly)
{
    // The remount reuses `_options`, so the size stays the same; leaving out MS_RDONLY makes the
    // disk writable again.
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", QFile::encodeName(_at).constData(), "tmpfs", flags, _options.constData()) == 0;
}

void SmallDisk::free()
{
    QFile::remove(QDir(path()).filePath(fillerName));
}

} // namespace tessaro::test
