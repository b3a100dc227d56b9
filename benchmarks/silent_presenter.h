#pragma once

#include "features/shell/shell_presenter.h"

namespace tessaro::bench {

// The shell's presenter for pages measured without a shell: shows nothing, asks nothing.
class SilentPresenter : public ShellPresenter
{
public:
    void showNotice(const QString &, ShellNotice, int) override {}
    QCoro::Task<void> showConnectionRequired() override { co_return; }
    QCoro::Task<bool> confirmForceSync() override { co_return false; }
    void showSyncProgress() override {}
    void closeSyncProgress() override {}
};

} // namespace tessaro::bench
