/*
 * Limits folders and files to their owner. makeOwnerOnlyFolder() recurses up to the first existing
 * ancestor and creates folders downward, setting each new one to owner-only. keepToOwner() strips
 * the group and other bits.
 */
#include "base/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaro {

bool makeOwnerOnlyFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    // Recursion stops at the root, whose parent path is itself.
    if (parent != info.absoluteFilePath() && !makeOwnerOnlyFolder(parent))
        return false;
    // A mkdir that fails because the folder appeared meanwhile still counts as success.
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

bool keepToOwner(const QString &path)
{
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions now = QFile::permissions(path);
    // With no such bits set, the result depends only on the path existing.
    if (!(now & others))
        return QFileInfo::exists(path);
    // Only the owner's bits: the "user" flags say what the running user may do.
    return QFile::setPermissions(path, now & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace tessaro
