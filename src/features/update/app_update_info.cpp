/*
 * Fills AppUpdateInfo from the reply object through the json readers, each absent value keeping
 * the struct's default, and checks release notes one by one so that a bad entry is named by its
 * index.
 */
#include "features/update/app_update_info.h"

#include "base/json_read.h"

namespace tessaro {

AppUpdateInfo AppUpdateInfo::fromJson(const QJsonObject &json)
{
    AppUpdateInfo info;
    info.success = json::optionalBool(json, QStringLiteral("success")).value_or(info.success);
    info.latestVersion =
        json::optionalString(json, QStringLiteral("latestVersion")).value_or(info.latestVersion);
    info.downloadUrl = json::optionalString(json, QStringLiteral("downloadUrl")).value_or(QString());
    info.mandatory = json::optionalBool(json, QStringLiteral("mandatory")).value_or(false);
    const QJsonArray notes = json::optionalArray(json, QStringLiteral("releaseNotes")).value_or(QJsonArray());
    // E.g. ["Fix", 3] appends "Fix", then throws for "releaseNotes[1]"; the partly filled info is
    // lost with the throw.
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (!notes.at(i).isString())
            throw TypeError(QStringLiteral("\"releaseNotes[%1]\" should be text").arg(i));
        info.releaseNotes.append(notes.at(i).toString());
    }
    return info;
}

} // namespace tessaro
