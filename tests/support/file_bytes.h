#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tessaro::test {

// The whole content of the file at `path`; empty when it cannot be read.
inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tessaro::test
