#pragma once

#include <memory>

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "features/session/shell_presenter.h"

class QShortcut;
class QStackedWidget;
class QVBoxLayout;

namespace tessaro {

class ShellPageHeader;
class ShellSidebar;
class ShellState;
class SignedInSession;
class SyncProgressDialog;

// The main window's content after sign-in: the sidebar on the left and, on the right,
// one page at a time, each built as the page registry says on the session's states. It
// lives until the user signs out and keeps the session it shows for as long as it
// lives, so that no page or dialog outlives the state it works on.
class ShellScreen : public QWidget, public ShellPresenter
{
    Q_OBJECT

public:
    explicit ShellScreen(std::unique_ptr<SignedInSession> session, QWidget *parent = nullptr);
    ~ShellScreen() override;

    SignedInSession &session() { return *_session; }
    ShellState &state() { return *_state; }
    ShellSidebar *sidebar() const { return _sidebar; }
    ShellPageHeader *pageHeader() const { return _header; }
    // The page on show.
    QWidget *currentPage() const;

    // ShellPresenter
    void showNotice(const QString &text, ShellNotice kind, int durationMs) override;
    QCoro::Task<void> showConnectionRequired() override;
    QCoro::Task<bool> confirmForceSync() override;
    void showSyncProgress() override;
    void closeSyncProgress() override;

private:
    // The page for `index`: a kept page is built on its first visit, the others on
    // every visit.
    QWidget *pageFor(int index);
    void render();

    // Replaces the page on show by the one for `index`, releasing a page of its own that
    // leaves the screen.
    void showPage(int index);
    // The refused bills' list, from the notice above any page: on the counters, where
    // they are reopened.
    void openRefusedBills();

    std::unique_ptr<SignedInSession> _session;
    ShellState *_state;
    // Everything built on the session's states (the sidebar, the pages, the dialogs)
    // lives under this widget. Declared after the session, it is destroyed before it: no
    // page outlives the state it works on.
    std::unique_ptr<QWidget> _body;
    ShellSidebar *_sidebar = nullptr;
    ShellPageHeader *_header = nullptr;
    QWidget *_pageFrame = nullptr;
    QVBoxLayout *_pageFrameLayout = nullptr;
    QStackedWidget *_pages = nullptr;
    // Where every bill and booking in flight stands, above every page but the counters,
    // which show it themselves; its Shift+F8 works there.
    QWidget *_standing = nullptr;
    QShortcut *_dismissStanding = nullptr;
    QHash<int, QWidget *> _keptPages;
    QPointer<QWidget> _visitPage;
    int _shownIndex = -1;
    QPointer<SyncProgressDialog> _progress;
};

} // namespace tessaro
