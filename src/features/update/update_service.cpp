/*
 * Asks the server for the newest client version and decides whether to offer it: it must be marked
 * successful, newer than the running version, and either mandatory or not the version the user
 * skipped. checkForUpdates turns every failure into no update. skipVersion stores a version in
 * QSettings under skippedVersionKey, and check reads that same key back.
 */
#include "features/update/update_service.h"

#include <QJsonObject>
#include <QSettings>

#include "base/app_error.h"
#include "core/network/api_client.h"

namespace tessaro {

const Provider<UpdateService> updateServiceProvider("updateServiceProvider", [](ProviderContainer &c) {
    return std::make_shared<UpdateService>(c.readShared(apiClientProvider));
});

namespace {

// Splits on dots; a piece that is not a number counts as 0, and short versions are padded to three
// parts, e.g. "2.1" gives [2,1,0] and "1.x.3" gives [1,0,3]. Parts past the third are kept, but
// isNewer ignores them.
QList<int> versionNumbers(const QString &version)
{
    QList<int> numbers;
    for (const QString &piece : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const int number = piece.toInt(&ok);
        numbers.append(ok ? number : 0);
    }
    while (numbers.size() < 3)
        numbers.append(0);
    return numbers;
}

} // namespace

UpdateService::UpdateService(std::shared_ptr<ApiClient> client)
    : _client(std::move(client))
{}

bool UpdateService::isNewer(const QString &offered, const QString &running)
{
    const QList<int> latest = versionNumbers(offered);
    const QList<int> current = versionNumbers(running);
    // The first differing part decides: 1.10.0 against 1.9.5 compares 10 with 9, so it is newer.
    // Equal versions give false.
    for (int i = 0; i < 3; ++i) {
        if (latest.at(i) != current.at(i))
            return latest.at(i) > current.at(i);
    }
    return false;
}

bool UpdateService::isUpdateAvailable(const QString &latestVersion)
{
    return isNewer(latestVersion, QString::fromLatin1(appVersion));
}

QCoro::Task<std::optional<AppUpdateInfo>> UpdateService::checkForUpdates()
{
    try {
        co_return co_await check();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<AppUpdateInfo>> UpdateService::check()
{
    // Keeps the client alive while the request is out, whoever drops the service.
    const std::shared_ptr<ApiClient> client = _client;
    // A check that meets no server, or no answer, finds no update.
    const std::optional<ApiResponse> answered =
        co_await client->getIfAnswered(QStringLiteral("/app-version"));
    if (!answered)
        co_return std::nullopt;
    const ApiResponse &response = *answered;
    // A null or undefined body counts as no update rather than a malformed reply.
    if (response.body.isNull() || response.body.isUndefined())
        co_return std::nullopt;
    if (!response.body.isObject())
        throw TypeError(QStringLiteral("the reply should be an object"));
    const AppUpdateInfo info = AppUpdateInfo::fromJson(response.body.toObject());
    if (!info.success || !isUpdateAvailable(info.latestVersion))
        co_return std::nullopt;
    // A mandatory update is offered even when the user once skipped that version.
    if (info.mandatory)
        co_return info;
    QSettings preferences;
    const QString skipped = preferences.value(skippedVersionKey()).toString();
    // A settings read error throws, so checkForUpdates reports no update.
    if (preferences.status() != QSettings::NoError)
        throw AppError(QStringLiteral("the preferences cannot be read"));
    // An exact text match: a skipped "1.2" does not hide an offered "1.2.0".
    if (skipped == info.latestVersion)
        co_return std::nullopt;
    co_return info;
}

QCoro::Task<void> UpdateService::skipVersion(QString version)
{
    QSettings preferences;
    preferences.setValue(skippedVersionKey(), version);
    // Written out now rather than whenever QSettings would write it later.
    preferences.sync();
    co_return;
}

} // namespace tessaro
