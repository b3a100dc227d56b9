// The manual sync of the shell state: "Force Sync" and the last sync time.

#include <QPointer>
#include <QSettings>

#include "base/app_error.h"
#include "base/assign_changed.h"
#include "base/iso_date_time.h"
#include "core/network/connectivity.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/session/shell_presenter.h"
#include "features/session/shell_state.h"
#include "shared/widgets/notice_bar.h"

namespace tessaro {

QString ShellState::lastSyncTimeKey()
{
    return QStringLiteral("last_sync_time");
}

QString ShellState::formatSyncTime(const QDateTime &time)
{
    return localDateTimeText(time);
}

void ShellState::loadLastSyncTime()
{
    const QVariant stored = QSettings().value(lastSyncTimeKey());
    setLastSyncTime(stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt);
}

void ShellState::setLastSyncTime(const std::optional<QString> &time)
{
    if (assignChanged(_sync.lastSyncTime, time))
        emit changed();
}

void ShellState::setForceSyncing(bool syncing)
{
    if (assignChanged(_sync.isForceSyncing, syncing))
        emit changed();
}

void ShellState::updateLastSyncTime()
{
    const QString now = formatSyncTime(QDateTime::currentDateTime());
    QSettings settings;
    settings.setValue(lastSyncTimeKey(), now);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw AppError(QStringLiteral("The last sync time could not be stored."));
    setLastSyncTime(now);
}

QCoro::Task<void> ShellState::forceSync()
{
    // The sidebar's commands are off while a sync runs; a second caller waits its turn.
    // Without a screen there is nobody to ask.
    if (_sync.isForceSyncing || !_presenter)
        co_return;
    QPointer<ShellState> self(this);
    const QList<ConnectionKind> connections = _container.read(connectivityProvider).connections();
    if (connections.contains(ConnectionKind::none)) {
        co_await _presenter->showConnectionRequired();
        co_return;
    }
    const bool confirmed = co_await _presenter->confirmForceSync();
    if (!self || !confirmed || !_presenter)
        co_return;

    setForceSyncing(true);
    _presenter->showSyncProgress();

    // The list stays alive for this sync even if the session ends meanwhile.
    const std::shared_ptr<MedicineListNotifier> list = _container.readShared(medicineListProvider);
    std::optional<QString> failure;
    try {
        co_await list->clearLocalCache();
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    // The cache is empty now, so a reload that failed leaves the counters without any
    // medicine: that is a failed sync, not a success.
    if (!failure && list->state().error)
        failure = *list->state().error;
    if (!self)
        co_return;
    if (!failure) {
        try {
            emit synced();
            updateLastSyncTime();
        } catch (...) {
            failure = currentExceptionText(std::current_exception());
        }
    }

    if (_presenter)
        _presenter->closeSyncProgress();
    if (failure)
        showNotice(QStringLiteral("Sync failed: ") + *failure, ShellNotice::Error,
                   NoticeBar::defaultDurationMs);
    else
        showNotice(QStringLiteral("Force sync completed successfully!"), ShellNotice::Success,
                   NoticeBar::defaultDurationMs);
    setForceSyncing(false);
}

} // namespace tessaro
