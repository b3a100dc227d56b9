#pragma once

#include <QByteArray>
#include <QString>

namespace tessaro {

// What became of a whole-file write: nothing to say, or why the file was left as it was.
struct [[nodiscard]] FileWrite
{
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Writes `bytes` as the whole content of the file at `path`, readable and writable by
// its owner alone whatever the umask. The bytes go to a new file beside it first, reach
// the disk, and only then take the name: a crash or a full disk leaves the old content
// whole, never half a file, and a reader never sees the file in between. A file of that
// name is replaced, and takes the new mode. Blocks on the disk: call it off the UI
// thread.
FileWrite writeOwnerOnlyFile(const QString &path, const QByteArray &bytes);

} // namespace tessaro
