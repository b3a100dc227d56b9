#pragma once

#include <QList>
#include <QStringList>

#include "shared/session/page_host.h"

namespace tessaro::test {

// The window a page's state talks to, for a state tested without the shell: notes the
// notices and the pages asked for.
class RecordingPageHost : public PageHost
{
public:
    // The notices' texts and kinds, in the order they were asked for.
    QStringList notices;
    QList<ShellNotice> noticeKinds;
    QList<int> pagesShown;
    int shownPage = 0;

    void showNotice(const QString &text, ShellNotice kind, int) override
    {
        notices.append(text);
        noticeKinds.append(kind);
    }
    void showPage(int index) override
    {
        pagesShown.append(index);
        shownPage = index;
    }
    int pageOnShow() const override { return shownPage; }
};

} // namespace tessaro::test
