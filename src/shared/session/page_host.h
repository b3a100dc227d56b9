#pragma once

#include <QString>

namespace tessaro {

// The look of a notice a page asks its host for.
enum class ShellNotice {
    // No colour of its own: the application's dark slate.
    Plain,
    // The accent colour, for the short "working on it" note.
    Accent,
    Success,
    Error,
};

// What the state of a page needs from the window that hosts the pages: its notices and
// the choice of page. A page's state holds no widget, so it talks to the window through
// this and stays testable without one.
class PageHost
{
public:
    // How long a notice stays unless it says otherwise.
    static constexpr int defaultNoticeMs = 4000;

    virtual ~PageHost() = default;

    // Queues a floating notice; notices already waiting are shown first.
    virtual void showNotice(const QString &text, ShellNotice kind, int durationMs) = 0;
    // The pages' one plain notice: no colour of its own, the default time.
    void showMessage(const QString &text) { showNotice(text, ShellNotice::Plain, defaultNoticeMs); }

    // Shows page `index` (see shellpage) and starts its loads, as a tap on its sidebar
    // entry does.
    virtual void showPage(int index) = 0;
    // The page on show.
    virtual int pageOnShow() const = 0;
};

} // namespace tessaro
