/*
 * Builds a folder that another user can enter and fills it with what a program run as that user
 * needs. The constructor picks the first base folder whose whole path others may traverse and
 * creates a QTemporaryDir there, opened to all. copyIn() then puts in the program and each
 * lib*.so* file beside it, linking where it can and copying otherwise, and records the first
 * failure in _error. environment() passes the suppression files named in sanitizer options through
 * copyIn() as well.
 */
#include "support/program_for_other_user.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tessaro::test {

namespace {

// Mode 0755: the owner keeps write access, and everyone else may read and enter.
constexpr QFile::Permissions openToAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                         | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                         | QFile::ExeOther;

QString reachableBase()
{
    // QDir::tempPath() is tried first, since TMPDIR may move it elsewhere, then /tmp; the result
    // is empty when neither can be passed.
    for (const QString &base : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        if (othersCanEnter(base))
            return base;
    }
    return {};
}

} // namespace

bool othersCanEnter(const QString &folder)
{
    // Walks from the folder up to the root and needs a directory with the other-execute bit at
    // every level; /tmp/x passes only if /tmp/x, /tmp and / all have it.
    QDir dir(QFileInfo(folder).absoluteFilePath());
    while (true) {
        const QFileInfo info(dir.path());
        if (!info.isDir() || !(info.permissions() & QFile::ExeOther))
            return false;
        if (dir.isRoot())
            return true;
        dir.setPath(info.absolutePath());
    }
}

ProgramForOtherUser::ProgramForOtherUser(const QString &program)
    : _dir(reachableBase() + QStringLiteral("/tessaro-other-user-XXXXXX"))
{
    if (reachableBase().isEmpty()) {
        _error = QStringLiteral("neither %1 nor /tmp can be entered by other users").arg(QDir::tempPath());
        return;
    }
    if (!_dir.isValid() || !QFile::setPermissions(_dir.path(), openToAll)) {
        _error =
            QStringLiteral("no folder for other users under %1: %2").arg(reachableBase(), _dir.errorString());
        return;
    }
    // An empty result means the program could not be copied, and _error says why.
    _program = copyIn(program);
    // The client's own shared libraries lie beside it and are found from there.
    const QDir folder = QFileInfo(program).absoluteDir();
    for (const QString &library : folder.entryList({QStringLiteral("lib*.so*")}, QDir::Files)) {
        // Once a copy has failed, the remaining libraries are skipped, so _error keeps the first
        // failure.
        if (_error.isEmpty())
            copyIn(folder.filePath(library));
    }
}

QString ProgramForOtherUser::copyIn(const QString &file)
{
    const QString copy = QDir(_dir.path()).filePath(QFileInfo(file).fileName());
    // A file of that name already in the folder is reused, so a suppression file named by two
    // variables is copied once.
    if (QFile::exists(copy))
        return copy;
    const QFile::Permissions mode = QFile(file).permissions();
    // A link costs nothing where the file system allows one, and the program is large;
    // but a link shares the file's mode, so only a file others may read already is linked.
    const bool linked =
        (mode & QFile::ReadOther)
        && ::link(QFile::encodeName(file).constData(), QFile::encodeName(copy).constData()) == 0;
    // A copy is given read access for group and others on top of the source's own mode.
    if (!linked
        && !(QFile::copy(file, copy)
             && QFile::setPermissions(copy, mode | QFile::ReadGroup | QFile::ReadOther))) {
        _error = QStringLiteral("cannot copy %1 to %2 for other users").arg(file, copy);
        return {};
    }
    return copy;
}

QString ProgramForOtherUser::newFolder(const QString &name) const
{
    const QString folder = QDir(_dir.path()).filePath(name);
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, openToAll))
        return {};
    return folder;
}

QProcessEnvironment ProgramForOtherUser::environment(QProcessEnvironment environment)
{
    static const QRegularExpression suppressions(QStringLiteral("(suppressions=)([^:]+)"));
    // Every variable whose name ends in SAN_OPTIONS is checked, and only its first suppressions=
    // entry is rewritten. For example, "suppressions=/src/a.supp:halt_on_error=1" becomes the
    // copy's path followed by ":halt_on_error=1".
    for (const QString &name : environment.keys()) {
        if (!name.endsWith(QLatin1String("SAN_OPTIONS")))
            continue;
        QString options = environment.value(name);
        QRegularExpressionMatch match = suppressions.match(options);
        if (!match.hasMatch())
            continue;
        options.replace(match.capturedStart(2), match.capturedLength(2), copyIn(match.captured(2)));
        environment.insert(name, options);
    }
    return environment;
}

} // namespace tessaro::test
