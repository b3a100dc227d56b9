/*
 * Points HOME and the three XDG folders into a temporary folder and creates Documents and
 * Downloads there. The static accessors ask QStandardPaths, so they give the redirected folders
 * while the object lives. Only HOME is put back when it goes.
 */
#include "support/temp_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace tessaro::test {

TempFolders::TempFolders()
    : _oldHome(qgetenv("HOME"))
{
    qputenv("HOME", _dir.path().toUtf8());
    // Qt reads the user folders from $XDG_CONFIG_HOME/user-dirs.dirs, then falls back
    // to $HOME/Documents and $HOME/Downloads.
    qputenv("XDG_CONFIG_HOME", (_dir.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (_dir.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (_dir.path() + QStringLiteral("/.cache")).toUtf8());
    // These folders are made at once, so the fallback locations exist from the start.
    QDir(_dir.path()).mkpath(QStringLiteral("Documents"));
    QDir(_dir.path()).mkpath(QStringLiteral("Downloads"));
}

TempFolders::~TempFolders()
{
    qputenv("HOME", _oldHome);
}

QString TempFolders::documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString TempFolders::downloads()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString TempFolders::appData()
{
    // Built under XDG_DATA_HOME from the application's names, so it depends on them being set.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

} // namespace tessaro::test
