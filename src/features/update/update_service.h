#pragma once

#include <memory>
#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/update/app_update_info.h"

namespace tessaro {

class ApiClient;

// The version of this client, compared with the server's offer and shown to the user.
inline constexpr const char appVersion[] = "1.0.1";

// Asks the server whether a newer client is out. Every failure counts as "no update":
// the check never bothers the user with an error.
class UpdateService
{
public:
    explicit UpdateService(std::shared_ptr<ApiClient> client);

    // The update to offer, or none (also after any failure).
    QCoro::Task<std::optional<AppUpdateInfo>> checkForUpdates();
    // Whether `latestVersion` is newer than the running version, by its first three
    // numbers; a piece that is not a whole number counts as 0.
    static bool isUpdateAvailable(const QString &latestVersion);
    static bool isNewer(const QString &offered, const QString &running);
    // Remembers a version the user does not want to be offered again.
    QCoro::Task<void> skipVersion(QString version);

    static QString skippedVersionKey() { return QStringLiteral("skipped_app_version"); }

private:
    QCoro::Task<std::optional<AppUpdateInfo>> check();

    std::shared_ptr<ApiClient> _client;
};

extern const Provider<UpdateService> updateServiceProvider;

} // namespace tessaro
