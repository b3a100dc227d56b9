#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tessaro::test {

// A small disk of its own (a tmpfs mounted on a temporary folder), to fill up without
// touching any other disk. Mounting takes root (or CAP_SYS_ADMIN): where the test runs
// without, isMounted() is false and the test skips. The disk goes with the object.
class SmallDisk
{
public:
    // Mounted on `at` (an existing folder, whose own files it hides meanwhile) or, by
    // default, on a temporary folder of its own.
    explicit SmallDisk(qint64 bytes = 2 * 1024 * 1024, const QString &at = {});
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return _mounted; }
    // Why it could not be mounted.
    QString error() const { return _error; }
    QString path() const { return _at; }

    // Fills what is left of the disk with a file of its own; free() takes it away again.
    bool fill();
    void free();
    // A read-only disk refuses every write, root's too.
    bool setReadOnly(bool readOnly);

private:
    QTemporaryDir _dir;
    QString _at;
    QByteArray _options;
    bool _mounted = false;
    QString _error;
};

} // namespace tessaro::test
