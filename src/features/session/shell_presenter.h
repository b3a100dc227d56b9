#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "shared/session/page_host.h"

namespace tessaro {

// What the shell state needs from the screen that shows it: notices and the dialogs of
// the manual sync. The state itself draws nothing, so it stays free of widgets.
class ShellPresenter
{
public:
    virtual ~ShellPresenter() = default;

    // Queues a floating notice; notices already waiting are shown first.
    virtual void showNotice(const QString &text, ShellNotice kind, int durationMs) = 0;
    // The "Connection Required" dialog; completes when it is closed.
    virtual QCoro::Task<void> showConnectionRequired() = 0;
    // The "Force Sync Data?" question; true only for an explicit "Force Sync".
    virtual QCoro::Task<bool> confirmForceSync() = 0;
    // The progress dialog of a running sync, which the user cannot close.
    virtual void showSyncProgress() = 0;
    virtual void closeSyncProgress() = 0;
};

} // namespace tessaro
