/*
 * Hosts the signed-in window: it owns the session, registers itself as its shell state's presenter
 * for notices and dialogs, and lays out the sidebar beside a page area of header, standing-bills
 * bar and stacked pages. Changes of the shell state or of the bills' standing both call render,
 * which sets header, margins and bar visibility from the page on show and swaps pages only when
 * the index differs from the last shown. Kept pages are built once and reused; others are built on
 * each visit and deleted once replaced.
 */
#include "features/shell/shell_screen.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "features/counters/billing_page.h"
#include "features/refused_bills/bill_standing_bar.h"
#include "features/refused_bills/bill_standing_state.h"
#include "features/session/page_registry.h"
#include "features/session/shell_state.h"
#include "features/session/signed_in_session.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/sync_progress_dialog.h"
#include "shared/session/page_index.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "shared/widgets/shell_page_header.h"

namespace tessaro {

namespace {

constexpr int billingMargin = 12;
constexpr int pageMargin = 20;

// Plain, and any value the switch does not list, falls through to Neutral.
NoticeKind noticeKind(ShellNotice kind)
{
    switch (kind) {
    case ShellNotice::Accent:
        return NoticeKind::Accent;
    case ShellNotice::Success:
        return NoticeKind::Success;
    case ShellNotice::Error:
        return NoticeKind::Error;
    case ShellNotice::Plain:
        break;
    }
    return NoticeKind::Neutral;
}

} // namespace

// _state can be taken from _session in the initializer list because _session is declared first and
// so is already moved in.
ShellScreen::ShellScreen(std::unique_ptr<SignedInSession> session, QWidget *parent)
    : QWidget(parent)
    , _session(std::move(session))
    , _state(&_session->shellState())
{
    // The presenter is set before start(), at the end, so whatever starting triggers can already
    // reach this screen.
    _state->setPresenter(this);
    setObjectName(QStringLiteral("shellScreen"));
    setAccessibleName(tr("Main window"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Held by unique_ptr as well as parented to this: the member is destroyed before the QWidget
    // base, and a deleted child leaves its parent's list, so it is deleted only once.
    _body = std::make_unique<QWidget>(this);
    _body->setObjectName(QStringLiteral("shellBody"));
    outer->addWidget(_body.get());

    auto *layout = new QHBoxLayout(_body.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _sidebar = new ShellSidebar(*_session, _body.get());
    layout->addWidget(_sidebar);

    auto *area = new QWidget(_body.get());
    area->setObjectName(QStringLiteral("shellPageArea"));
    area->setAttribute(Qt::WA_StyledBackground);
    area->setStyleSheet(
        QStringLiteral("QWidget#shellPageArea { background: %1; }").arg(theme::background.name()));
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const ShellNavItem first = PageRegistry::at(shellpage::dashboard).nav;
    _header = new ShellPageHeader(first.label, first.subtitle, area);
    column->addWidget(_header);
    _pageFrame = new QWidget(area);
    _pageFrame->setObjectName(QStringLiteral("shellPageFrame"));
    _pageFrameLayout = new QVBoxLayout(_pageFrame);
    // After a restart the client opens on the dashboard: what is in flight is told on
    // whatever page is on show, until dismissed.
    _standing = new QWidget(_pageFrame);
    _standing->setObjectName(QStringLiteral("shellStanding"));
    auto *standingLayout = new QVBoxLayout(_standing);
    standingLayout->setContentsMargins(0, 0, 0, 6);
    auto *standingBar = new BillStandingBar(_session->billStanding(), _standing);
    standingLayout->addWidget(standingBar);
    connect(standingBar, &BillStandingBar::refusedBillsWanted, this, &ShellScreen::openRefusedBills);
    // Parented to the screen, it works on any page; render disables it on the counters, where a
    // second enabled shortcut on the same key would make Qt's activation ambiguous.
    _dismissStanding = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    connect(_dismissStanding, &QShortcut::activated, &_session->billStanding(),
            &BillStandingState::dismissNotices);
    _pageFrameLayout->addWidget(_standing);
    connect(&_session->billStanding(), &BillStandingState::changed, this, &ShellScreen::render);
    _pages = new QStackedWidget(_pageFrame);
    _pages->setObjectName(QStringLiteral("shellPages"));
    _pageFrameLayout->addWidget(_pages);
    column->addWidget(_pageFrame, 1);
    layout->addWidget(area, 1);

    // Connected before the first render and before start(), so no change the state makes while
    // starting is missed.
    connect(_state, &ShellState::changed, this, &ShellScreen::render);
    render();
    _state->start();
}

// The body (pages, sidebar, dialogs) goes before the session by the order of the
// members; coroutines still waiting on a state see it gone when they resume. No notice
// or dialog is asked of a screen on its way out.
ShellScreen::~ShellScreen()
{
    _state->setPresenter(nullptr);
}

QWidget *ShellScreen::currentPage() const
{
    return _pages->currentWidget();
}

void ShellScreen::openRefusedBills()
{
    _state->showPage(shellpage::billing);
    // The cast checks that the page now on show is a BillingPage; if it is not, the list is not
    // opened.
    if (auto *billing = qobject_cast<BillingPage *>(currentPage()))
        billing->openRefusedBills();
}

QWidget *ShellScreen::pageFor(int index)
{
    const PageEntry &entry = PageRegistry::at(index);
    if (entry.kept) {
        // operator[] inserts a null pointer on the first lookup, so a kept page is built and added
        // to the stack once, e.g. the dashboard visited twice is built on the first visit only.
        QWidget *&page = _keptPages[entry.index];
        if (!page) {
            page = entry.build(*_session);
            _pages->addWidget(page);
        }
        return page;
    }
    // A page that is not kept is built anew and remembered in _visitPage, which showPage has
    // already cleared, so the previous one is not lost before it is removed.
    _visitPage = entry.build(*_session);
    _pages->addWidget(_visitPage);
    return _visitPage;
}

void ShellScreen::render()
{
    const int index = _state->pageOnShow();
    const ShellNavItem item = PageRegistry::at(index).navItem(_state->session().businessType);
    _header->setVisible(item.showHeader);
    _header->setTitle(item.label);
    _header->setSubtitle(item.subtitle);
    // The counters get a 12-pixel frame margin, every other page 20.
    const int margin = index == shellpage::billing ? billingMargin : pageMargin;
    _pageFrameLayout->setContentsMargins(margin, margin, margin, margin);
    // The counters hold the same notice, with their own Shift+F8: one on show, one key.
    const BillStandingState &standing = _session->billStanding();
    const bool told = !standing.notices().isEmpty() || !standing.refusedBills().isEmpty()
                      || !standing.unreadBills().isEmpty();
    // The bar shows only when a notice, a refused bill or an unread bill is listed, and never on
    // the counters.
    _standing->setVisible(told && index != shellpage::billing);
    _dismissStanding->setEnabled(index != shellpage::billing);
    // Re-rendering the page already on show leaves it in place, so a visit page is not rebuilt on
    // every change.
    if (index != _shownIndex)
        showPage(index);
}

void ShellScreen::showPage(int index)
{
    // A page of its own goes when it leaves the screen, with its timers and loads,
    // whichever page comes next. Later, not at once: the tap that leaves it may come
    // from one of its own controls.
    QPointer<QWidget> leaving = _visitPage;
    _visitPage.clear();
    QWidget *page = pageFor(index);
    // The new page is made current before the old one is removed, so the stack never switches to
    // some third page in between.
    _pages->setCurrentWidget(page);
    if (leaving) {
        _pages->removeWidget(leaving);
        leaving->hide();
        leaving->deleteLater();
    }
    _shownIndex = index;
}

void ShellScreen::showNotice(const QString &text, ShellNotice kind, int durationMs)
{
    NoticeBar::show(this, text, noticeKind(kind), durationMs);
}

QCoro::Task<void> ShellScreen::showConnectionRequired()
{
    // Parented to _body and deleted on close, the dialog goes away with the body, before the
    // session.
    auto *dialog = new ShellAlertDialog(
        LineIcon::NetworkOff, theme::error, QStringLiteral("Connection Required"),
        QStringLiteral("An active internet connection is required to sync data with the server. Please check "
                       "your network connection and try again."),
        _body.get());
    dialog->setObjectName(QStringLiteral("connectionRequiredDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addButton(QStringLiteral("OK"), QStringLiteral("connectionRequiredOkButton"), QDialog::Accepted,
                      true);
    co_await awaitDialogOutcome(dialog);
}

QCoro::Task<bool> ShellScreen::confirmForceSync()
{
    const QString message =
        QStringList{
            QStringLiteral(
                "This operation clears only locally cached data and downloads fresh data from the server."),
            QString(),
            QStringLiteral("The following data will NOT be deleted:"),
            QStringLiteral("• Sales invoices & billing history"),
            QStringLiteral("• Purchase invoices & return notes"),
            QStringLiteral("• Customer & supplier records"),
            QStringLiteral("• Stock transactions & warehouse layouts"),
            QStringLiteral("• User sessions & configuration settings"),
            QString(),
            QStringLiteral("Continue?"),
        }
            .join(QLatin1Char('\n'));
    auto *dialog = new ShellAlertDialog(LineIcon::CloudSync, theme::primary,
                                        QStringLiteral("Force Sync Data?"), message, _body.get());
    dialog->setObjectName(QStringLiteral("forceSyncConfirmDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *cancel = dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("forceSyncCancelButton"),
                                            QDialog::Rejected);
    dialog->addButton(QStringLiteral("Force Sync"), QStringLiteral("forceSyncConfirmButton"),
                      QDialog::Accepted, true);
    // It throws the local cache away: a quick Enter keeps it.
    dialog->setSafeAnswer(cancel);
    // Escape, the close button or the screen going away all count as no.
    const int outcome = co_await awaitDialogOutcome(dialog);
    // Only an explicit acceptance counts; every other outcome returns false.
    co_return outcome == QDialog::Accepted;
}

void ShellScreen::showSyncProgress()
{
    // While a progress dialog exists a second request opens none; WA_DeleteOnClose clears the
    // QPointer when it closes, so a later sync gets a new one.
    if (_progress)
        return;
    _progress = new SyncProgressDialog(_body.get());
    _progress->setAttribute(Qt::WA_DeleteOnClose);
    _progress->open();
}

void ShellScreen::closeSyncProgress()
{
    if (_progress)
        _progress->finish();
}

} // namespace tessaro
