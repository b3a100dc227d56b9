#pragma once

#include <optional>

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/auth_session.h"
#include "features/lookups/shared_lookups.h"
#include "shared/session/page_host.h"

namespace tessaro {

class ProviderContainer;
class ShellPresenter;

// The page on show.
struct ShellFrameFields
{
    // 0 to 11, see shellpage; any other value shows the settings.
    int selectedIndex = 0;
};

// The sidebar's "SYNC & CACHE CONTROL" box.
struct ShellSyncFields
{
    // The text after "Last Sync:"; absent shows "Never".
    std::optional<QString> lastSyncTime;
    // A manual sync runs: "Refresh Screen" and "Force Sync" are disabled.
    bool isForceSyncing = false;
};

// The main window's own state for the signed-in session: the page on show, the
// sidebar's sync box, the pick lists the pages share and the host the pages call for
// notices and a change of page. It holds no page's fields: each page works on a state of
// its own, which the session keeps beside this one so that a bill in progress survives a
// change of page, and redraws on that state's signal; `changed` concerns only the main
// window's frame and sidebar.
class ShellState : public QObject, public PageHost
{
    Q_OBJECT

public:
    explicit ShellState(ProviderContainer &container, QObject *parent = nullptr);
    ~ShellState() override;

    ProviderContainer &container() { return _container; }
    // The session as it is now.
    const AuthSession &session() const;

    // The screen that shows the notices and the manual sync's dialogs; nullptr while no
    // screen shows this state, when notices are dropped and a sync is not started.
    void setPresenter(ShellPresenter *presenter) { _presenter = presenter; }

    // Starts the window's own loads, once, as its screen opens: the last sync time, the
    // lookups and the window title.
    void start();

    // A tap on sidebar entry `index`: shows that page and starts its loads, also when it
    // is already on show.
    void onNavItemTapped(int index);

    // The pages' host: the window's notices and its choice of page.
    void showNotice(const QString &text, ShellNotice kind, int durationMs) override;
    void showPage(int index) override;
    int pageOnShow() const override { return _frame.selectedIndex; }

    // "Force Sync": empties the local medicine cache and reloads it, after asking.
    QCoro::Task<void> forceSync();
    // Stores the current time as the last sync time and shows it; throws when the
    // preference cannot be written.
    void updateLastSyncTime();
    void loadLastSyncTime();
    // Shows `time` after "Last Sync:" without storing it; absent shows "Never".
    void setLastSyncTime(const std::optional<QString> &time);

    // The window's own fields, by the part of the window that shows them.
    const ShellFrameFields &frame() const { return _frame; }
    const ShellSyncFields &sync() const { return _sync; }
    // The pick lists the pages share; each page that shows one listens to it.
    SharedLookups &lookups() { return _lookups; }
    const SharedLookups &lookups() const { return _lookups; }

    // The preference that keeps the last sync time across restarts.
    static QString lastSyncTimeKey();
    // How the last sync time is written: 13-Dec-2026 07:21 PM.
    static QString formatSyncTime(const QDateTime &time);

signals:
    // The page on show, the sync box or the signed-in session changed.
    void changed();
    // A tap on sidebar entry `index`, after its page is on show: the session starts
    // that page's loads on it.
    void pageTapped(int index);
    // A manual sync replaced the local medicine cache with the server's books: what the
    // pages show of them is out of date.
    void synced();

private:
    void setForceSyncing(bool syncing);
    QCoro::Task<void> loadCompanyName();
    void showRefusedBills();

    ProviderContainer &_container;
    ShellPresenter *_presenter = nullptr;
    ShellFrameFields _frame;
    ShellSyncFields _sync;
    SharedLookups _lookups;
    bool _started = false;
};

} // namespace tessaro
