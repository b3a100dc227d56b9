#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tessaro {

// What the server says about the newest client version. Read from the top level of
// the reply (no "data" envelope).
struct AppUpdateInfo
{
    bool success = false;
    QString latestVersion = QStringLiteral("1.0.0");
    QString downloadUrl;
    bool mandatory = false;
    QStringList releaseNotes;

    // Strict: a key present with the wrong type (or a note that is not text) throws
    // TypeError; a missing or null key gives its default.
    static AppUpdateInfo fromJson(const QJsonObject &json);

    bool operator==(const AppUpdateInfo &) const = default;
};

} // namespace tessaro
