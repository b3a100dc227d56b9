#include "app/client_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "base/owner_only.h"

namespace tessaro {

void keepClientFilesToOwner()
{
    // A folder named after the organisation holds nothing but the client's own; one of
    // another name (the user's own configuration folder) is left as it is.
    const auto ownFolder = [](const QString &folder) {
        return QFileInfo(folder).fileName() == QCoreApplication::organizationName();
    };
    QStringList paths;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!data.isEmpty()) {
        paths << QDir(data).filePath(QStringLiteral("error_log.txt")) << data;
        if (ownFolder(QFileInfo(data).absolutePath()))
            paths << QFileInfo(data).absolutePath();
    }
    const QString settings = QSettings().fileName();
    paths << settings;
    if (ownFolder(QFileInfo(settings).absolutePath()))
        paths << QFileInfo(settings).absolutePath();
    for (const QString &path : paths) {
        if (QFileInfo::exists(path))
            keepToOwner(path);
    }
}

} // namespace tessaro
