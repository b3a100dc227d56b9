#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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

// The main window's own state after sign-in: the page on show, the sidebar's sync box,
// the pick lists the pages share and the host the pages call for notices and a change
// of page. It holds no page's fields: each page works on a state of its own, kept for
// the session so that a bill in progress survives a change of page, and redraws on
// that state's signal; `changed` concerns only the shell's screen and sidebar.
class ErpShellScreenState : public QObject, public PageHost
{
    Q_OBJECT

public:
    ErpShellScreenState(ProviderContainer &container, ShellPresenter &presenter, QObject *parent = nullptr);
    ~ErpShellScreenState() override;

    ProviderContainer &container() { return _container; }
    // The session as it is now.
    const AuthSession &session() const;

    // Starts the shell's own loads, once, as its screen opens: the last sync time, the
    // lookups and the window title.
    void start();

    // Publishes a change of the shell's own fields (the page on show, the sync box) to
    // the shell's screen and sidebar; the pages listen to their own states.
    void rebuild();

    // A tap on sidebar entry `index`: shows that page and starts its loads, also when it
    // is already on show.
    void onNavItemTapped(int index);
    // "Refresh Screen" for page `index`; completes when that page's refresh is done.
    QCoro::Task<void> refreshCurrentPage(int index);

    // The pages' host: the shell's notices and its choice of page.
    void showNotice(const QString &text, ShellNotice kind, int durationMs) override;
    void showPage(int index) override;
    int pageOnShow() const override { return frame.selectedIndex; }

    // "Force Sync": empties the local medicine cache and reloads it, after asking.
    QCoro::Task<void> forceSync();
    // Stores the current time as the last sync time and shows it; throws when the
    // preference cannot be written.
    void updateLastSyncTime();
    void loadLastSyncTime();

    // Fields by the page that owns them.
    ShellFrameFields frame;
    // The pick lists the pages share; each page that shows one listens to it.
    SharedLookups lookups;
    ShellSyncFields sync;

    // The preference that keeps the last sync time across restarts.
    static QString lastSyncTimeKey();
    // How the last sync time is written: 13-Dec-2026 07:21 PM.
    static QString formatSyncTime(const QDateTime &time);

signals:
    void changed();
    // A tap on sidebar entry `index`, after its page is on show: a page's state starts
    // its loads on it.
    void pageTapped(int index);

private:
    QCoro::Task<void> loadCompanyName();
    QCoro::Task<void> refreshMedicineList();
    // Asks for the dashboard's figures again: at once when the dashboard is on show,
    // else on its next visit.
    void invalidateDashboardSummary();
    void showRefusedBills();

    ProviderContainer &_container;
    ShellPresenter &_presenter;
    bool _started = false;
};

} // namespace tessaro
