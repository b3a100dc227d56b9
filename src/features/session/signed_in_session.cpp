#include "features/session/signed_in_session.h"

#include <exception>
#include <memory>
#include <optional>

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QTimer>

#include <qcoro/qcorofuture.h>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "core/bookings/booking_actions.h"
#include "core/state/session_source.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/counters/reopened_bills.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "features/partner_orders/partner_orders_state.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/refused_bills/bill_standing_state.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/session/kept_bookings_notice.h"
#include "features/session/page_registry.h"
#include "features/session/session_leaving.h"
#include "features/session/shell_state.h"
#include "features/wholesale_counter/wholesale_counter_state.h"

namespace tessaro {

namespace {

constexpr int refreshNoticeMs = 700;

using FirstCount = std::shared_ptr<QPromise<std::optional<int>>>;

// The first of a count, its failure and its bound to come settles `first`; whatever
// comes after is dropped.
void settle(const FirstCount &first, std::optional<int> count, std::exception_ptr failure = {})
{
    if (first->future().isFinished())
        return;
    if (failure)
        first->setException(failure);
    else
        first->addResult(count);
    first->finish();
}

QCoro::Task<void> settleWhenCounted(QCoro::Task<int> count, FirstCount first)
{
    try {
        const int counted = co_await std::move(count);
        if (first->future().isFinished())
            debugLine(QStringLiteral("DEBUG: Waiting bills counted after their bound; dropped"));
        settle(first, counted);
    } catch (...) {
        settle(first, std::nullopt, std::current_exception());
    }
}

// `count`'s answer, or none once `bound` has passed without it. The count runs on to
// its end on the database thread, and its late answer is dropped.
QCoro::Task<std::optional<int>> countWithin(QCoro::Task<int> count, std::chrono::milliseconds bound)
{
    auto first = std::make_shared<QPromise<std::optional<int>>>();
    first->start();
    QFuture<std::optional<int>> answer = first->future();
    // Goes with this frame once the answer is in: no timer outlives the count.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &limit, [first] { settle(first, std::nullopt); });
    limit.start(bound);
    settleWhenCounted(std::move(count), first);
    co_return co_await answer;
}

} // namespace

SignedInSession::SignedInSession(ProviderContainer &container, QObject *parent)
    : QObject(parent)
    , _container(container)
    , _shell(std::make_unique<ShellState>(container))
    , _partnerOrders(std::make_unique<PartnerOrdersState>(container, _shell->lookups()))
    , _purchaseEntry(std::make_unique<PurchaseEntryState>(container, _shell->lookups(), *_shell))
    , _retailCounter(std::make_unique<RetailCounterState>(container, _shell->lookups(), *_shell))
    , _wholesaleCounter(std::make_unique<WholesaleCounterState>(container, _shell->lookups(), *_shell))
    , _billStanding(std::make_unique<BillStandingState>(container, _shell->lookups()))
    , _reopenedBills(
          std::make_unique<ReopenedBills>(container, *_billStanding, *_retailCounter, *_wholesaleCounter))
    , _leaving(std::make_unique<SessionLeaving>(*this))
{
    // A sign-in, and so a restart, tells every bill still waiting and every refused one,
    // and every booking kept unconfirmed, in one lasting notice.
    _billStanding->load();
    tellKeptBookings(container, *_billStanding, _billStanding.get());
    buildMedicineStock();
    connect(_shell.get(), &ShellState::pageTapped, this, &SignedInSession::startVisit);
    connect(_shell.get(), &ShellState::synced, this, &SignedInSession::markPagesStale);
}

SignedInSession::~SignedInSession() = default;

void SignedInSession::buildMedicineStock()
{
    ShellState *shell = _shell.get();
    PurchaseEntryState *purchaseEntry = _purchaseEntry.get();
    PurchaseHandoff purchase;
    purchase.startWith = [shell, purchaseEntry](const PurchaseLine &line) {
        if (purchaseEntry->replaceLines({line}))
            return true;
        shell->showNotice(PurchaseEntryState::savingRefusal(), ShellNotice::Error, PageHost::defaultNoticeMs);
        return false;
    };
    purchase.busy = [purchaseEntry] { return purchaseEntry->fields().saving; };
    _medicineStock =
        std::make_unique<MedicineStockState>(_container, shell->lookups(), *shell, std::move(purchase));
    // The stock pane's reorder button waits for a purchase being submitted.
    connect(purchaseEntry, &PurchaseEntryState::savingChanged, _medicineStock.get(),
            &MedicineStockState::purchaseMayHaveChanged);
}

void SignedInSession::startVisit(int index)
{
    const PageEntry &page = PageRegistry::at(index);
    if (page.visit)
        page.visit(*this);
}

QCoro::Task<WaitingWork> SignedInSession::waitingWork()
{
    QPointer<SignedInSession> self(this);
    ProviderContainer &container = _container;
    WaitingWork work;
    // A booking that got no answer waits, kept, for the next sign-in of this business.
    work.pending = container.read(bookingActionsProvider).pendingBookings();
    // Bills waiting for the server outlive the session; the clerk is told of them all
    // the same, so that nobody bills them again. A count that fails is no count: the
    // clerk is asked as if bills wait.
    try {
        work.waitingBills =
            co_await countWithin(container.read(offlineSyncQueueServiceProvider)
                                     .waitingCount(container.read(sessionSourceProvider).state().tenantId),
                                 countBound);
        if (!work.waitingBills)
            debugLine(QStringLiteral("DEBUG: Waiting bills not counted within their bound"));
    } catch (...) {
        work.waitingBills.reset();
        debugLine(QStringLiteral("DEBUG: Waiting bills could not be counted: ")
                  + currentExceptionText(std::current_exception()));
    }
    // A refused bill reopened on a counter goes back to the list as the counters go.
    if (self) {
        for (const QueuedSale &sale : _billStanding->reopenedOnCounters())
            work.reopenedBills << _billStanding->billText(sale);
    }
    co_return work;
}

QCoro::Task<void> SignedInSession::refreshPage(int index)
{
    _shell->showNotice(QStringLiteral("Refreshing data..."), ShellNotice::Accent, refreshNoticeMs);
    const PageEntry &page = PageRegistry::at(index);
    // A page without a reload keeps what it shows: nothing changed to redraw.
    if (page.refresh)
        co_await page.refresh(*this);
}

void SignedInSession::markPagesStale()
{
    const int onShow = _shell->pageOnShow();
    for (const PageEntry &page : PageRegistry::pages()) {
        if (page.markStale)
            page.markStale(*this, PageRegistry::at(onShow).index == page.index);
    }
}

} // namespace tessaro
