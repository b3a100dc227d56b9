/*
 * Keeps the main window's own state after sign-in and acts as the host the pages call for notices
 * and a change of page. It listens to the auth state, redrawing the shell on every session change,
 * and to the billing state, showing a notice when queued bills were refused. `start` runs the
 * shell's own loads once. A sidebar tap sets the page on show before it signals, so listeners read
 * the new page. `refreshCurrentPage` picks what to reload for each page.
 */
#include "features/shell/erp_shell_screen_state.h"

#include <QPointer>

#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_state_notifier.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/settings/company_name_provider.h"
#include "features/settings/settings_repository.h"
#include "features/dashboard/dashboard_summary_loader.h"
#include "features/shell/shell_nav_item.h"
#include "features/shell/shell_presenter.h"
#include "shared/utils/app_error.h"
#include "shared/utils/debug_log.h"
#include "shared/utils/json_read.h"
#include "shared/widgets/notice_bar.h"

namespace tessaro {

namespace {

// Only long enough to show that a refresh began; the page's own loads carry on after it fades.
constexpr int refreshNoticeMs = 700;

} // namespace

ErpShellScreenState::ErpShellScreenState(ProviderContainer &container, ShellPresenter &presenter,
                                         QObject *parent)
    : QObject(parent)
    , lookups(container)
    , _container(container)
    , _presenter(presenter)
{
    // The pages redraw from the session too (the billing entry's name, the user card).
    container.listen(authStateProvider, this, [this] { rebuild(); });
    // Runs on every change of the billing state, so the refusal notice can appear again on later
    // changes while refusals are still counted.
    container.listen(billingStateProvider, this, [this] { showRefusedBills(); });
}

ErpShellScreenState::~ErpShellScreenState() = default;

const AuthSession &ErpShellScreenState::session() const
{
    // Read through the container on each call; the shell keeps no copy of the session of its own.
    return _container.read(authStateProvider).state();
}

void ErpShellScreenState::start()
{
    // A second call, for example when the screen opens again, starts nothing.
    if (_started)
        return;
    _started = true;
    loadLastSyncTime();
    lookups.load();
    // Its task is not awaited: `start` does not wait for the company name to arrive.
    loadCompanyName();
}

void ErpShellScreenState::rebuild()
{
    emit changed();
}

void ErpShellScreenState::onNavItemTapped(int index)
{
    // Set before `changed` and `pageTapped` are sent, so their listeners already see the new page
    // through `pageOnShow`.
    frame.selectedIndex = index;
    rebuild();
    emit pageTapped(index);
    // The billing counters reload the shared pick lists on every tap, even when billing is already
    // on show.
    if (index == shellpage::billing)
        lookups.load();
}

void ErpShellScreenState::showPage(int index)
{
    // A page asking for another page goes through the same path as a sidebar tap.
    onNavItemTapped(index);
}

void ErpShellScreenState::showNotice(const QString &text, ShellNotice kind, int durationMs)
{
    _presenter.showNotice(text, kind, durationMs);
}

QCoro::Task<void> ErpShellScreenState::refreshCurrentPage(int index)
{
    _presenter.showNotice(QStringLiteral("Refreshing data..."), ShellNotice::Accent, refreshNoticeMs);
    switch (index) {
    // The dashboard shows both the summary figures and medicine data, so it refreshes both.
    case shellpage::dashboard:
        invalidateDashboardSummary();
        co_await refreshMedicineList();
        break;
    case shellpage::medicineStock:
        co_await refreshMedicineList();
        break;
    case shellpage::purchaseEntry:
        co_await lookups.reloadSuppliersAndLayout();
        break;
    case shellpage::billing:
        co_await lookups.reloadTodayInvoiceCount();
        break;
    // Reports on show means the dashboard is not on show, so the summary is only marked to reload
    // on the dashboard's next visit.
    case shellpage::reports:
        invalidateDashboardSummary();
        break;
    default:
        // The screens of the other pages keep what they loaded; they only redraw.
        rebuild();
        break;
    }
}

QCoro::Task<void> ErpShellScreenState::refreshMedicineList()
{
    // The shared pointer keeps the notifier alive across the suspension, even if the container
    // lets it go meanwhile.
    const std::shared_ptr<MedicineListNotifier> list = _container.readShared(medicineListProvider);
    std::exception_ptr failure;
    try {
        co_await list->refresh();
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is only logged and never rethrown, so `refreshCurrentPage` always completes
    // normally.
    if (failure)
        debugLine(QStringLiteral("Refresh failed: ") + currentExceptionText(failure));
}

void ErpShellScreenState::invalidateDashboardSummary()
{
    // With the dashboard on show (index shellpage::dashboard) the provider is invalidated and
    // reloads at once; from any other page only `reloadOnNextLoad` is set.
    if (frame.selectedIndex == shellpage::dashboard)
        _container.invalidate(dashboardSummaryProvider);
    else
        _container.read(dashboardSummaryProvider).reloadOnNextLoad();
}

QCoro::Task<void> ErpShellScreenState::loadCompanyName()
{
    // Watches whether the shell is destroyed while the fetch is suspended.
    QPointer<ErpShellScreenState> self(this);
    const auto settings = _container.readShared(settingsRepositoryProvider);
    std::optional<CompanyProfile> profile;
    QString failure;
    try {
        profile = co_await settings->fetchCompany();
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    // Covers both a thrown fetch and one that returns no profile; in the second case the logged
    // reason is empty.
    if (!profile) {
        debugLine(QStringLiteral("Failed to load company profile for title bar: ") + failure);
        co_return;
    }
    // A shell that is gone was signed out: the next user must not see this store's name.
    if (self)
        _container.read(companyNameProvider).setState(profile->name);
}

void ErpShellScreenState::showRefusedBills()
{
    // The background push marks a refused bill "failed" for good; unless somebody sees
    // it here, the sale silently never reaches the books.
    const BillingState &push = _container.read(billingStateProvider).state();
    // Nothing is shown while a push is still running, and nothing when no bill was refused.
    if (push.isSyncing || push.refusedCount <= 0)
        return;
    // With 2 refusals and a first reason "stock mismatch" the text reads "2 queued bill(s) were
    // refused by the server: stock mismatch"; with no reason it ends in a full stop.
    QString text = QStringLiteral("%1 queued bill(s) were refused by the server").arg(push.refusedCount);
    if (push.firstRefusal && !push.firstRefusal->isEmpty())
        text += QStringLiteral(": ") + *push.firstRefusal;
    else
        text += QLatin1Char('.');
    _presenter.showNotice(text, ShellNotice::Error, NoticeBar::defaultDurationMs);
}

} // namespace tessaro
