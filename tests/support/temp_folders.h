#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tessaro::test {

// Points the process's home at a temporary folder while it lives, so that the
// Documents, Downloads and application data folders are fresh, empty and private.
// Created once by the test main() before the application object.
class TempFolders
{
public:
    TempFolders();
    ~TempFolders();

    QString home() const { return _dir.path(); }
    static QString documents();
    static QString downloads();
    static QString appData();

private:
    QTemporaryDir _dir;
    QByteArray _oldHome;
};

} // namespace tessaro::test
