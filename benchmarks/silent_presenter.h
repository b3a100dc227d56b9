#pragma once

#include "features/shell/shell_presenter.h"
#include "shared/session/page_host.h"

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

// The window for a page's state measured without a shell: shows nothing, stays on its page.
class SilentPageHost : public PageHost
{
public:
    void showNotice(const QString &, ShellNotice, int) override {}
    void showPage(int) override {}
    int pageOnShow() const override { return 0; }
};

} // namespace tessaro::bench
