#pragma once

#include "shared/session/page_host.h"

namespace tessaro::bench {

// The window for a page's state measured without a shell: shows nothing, stays on its page.
class SilentPageHost : public PageHost
{
public:
    void showNotice(const QString &, ShellNotice, int) override {}
    void showPage(int) override {}
    int pageOnShow() const override { return 0; }
};

} // namespace tessaro::bench
