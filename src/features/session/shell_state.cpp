#include "features/session/shell_state.h"

#include <QPointer>

#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_state_notifier.h"
#include "features/settings/company_name_provider.h"
#include "features/settings/settings_repository.h"
#include "features/session/shell_presenter.h"
#include "base/app_error.h"
#include "base/assign_changed.h"
#include "base/debug_log.h"
#include "shared/widgets/notice_bar.h"

namespace tessaro {

ShellState::ShellState(ProviderContainer &container, QObject *parent)
    : QObject(parent)
    , _container(container)
    , _lookups(container)
{
    // The sidebar shows the session too (the billing entry's name, the user card).
    container.listen(authStateProvider, this, [this] { emit changed(); });
    container.listen(billingStateProvider, this, [this] { showRefusedBills(); });
}

ShellState::~ShellState() = default;

const AuthSession &ShellState::session() const
{
    return _container.read(authStateProvider).state();
}

void ShellState::start()
{
    if (_started)
        return;
    _started = true;
    loadLastSyncTime();
    _lookups.load();
    loadCompanyName();
}

void ShellState::onNavItemTapped(int index)
{
    showPage(index);
}

void ShellState::showPage(int index)
{
    if (assignChanged(_frame.selectedIndex, index))
        emit changed();
    emit pageTapped(index);
}

void ShellState::showNotice(const QString &text, ShellNotice kind, int durationMs)
{
    if (_presenter)
        _presenter->showNotice(text, kind, durationMs);
}

QCoro::Task<void> ShellState::loadCompanyName()
{
    QPointer<ShellState> self(this);
    const auto settings = _container.readShared(settingsRepositoryProvider);
    std::optional<CompanyProfile> profile;
    QString failure;
    try {
        profile = co_await settings->fetchCompany();
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    if (!profile) {
        debugLine(QStringLiteral("Failed to load company profile for title bar: ") + failure);
        co_return;
    }
    // A state that is gone was signed out: the next user must not see this store's name.
    if (self)
        _container.read(companyNameProvider).setState(profile->name);
}

void ShellState::showRefusedBills()
{
    // The background push marks a refused bill "failed" for good; unless somebody sees
    // it here, the sale silently never reaches the books.
    const BillingState &push = _container.read(billingStateProvider).state();
    if (push.isSyncing || push.refusedCount <= 0)
        return;
    QString text = QStringLiteral("%1 queued bill(s) were refused by the server").arg(push.refusedCount);
    if (push.firstRefusal && !push.firstRefusal->isEmpty())
        text += QStringLiteral(": ") + *push.firstRefusal;
    else
        text += QLatin1Char('.');
    showNotice(text, ShellNotice::Error, NoticeBar::defaultDurationMs);
}

} // namespace tessaro
