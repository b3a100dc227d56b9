/*
 * Runs one push of queued bills through the repository and turns its result or failure into a
 * BillingState. The state is set to syncing first, then to counts, refusals and per-bill outcomes,
 * or to an error text.
 */
#include "features/billing/billing_state_notifier.h"

#include <QPointer>

#include "base/app_error.h"
#include "features/billing/billing_repository.h"

namespace tessaro {

const Provider<BillingStateNotifier> billingStateProvider("billingStateProvider", [](ProviderContainer &c) {
    return std::make_shared<BillingStateNotifier>(c.readShared(billingRepositoryProvider));
});

BillingStateNotifier::BillingStateNotifier(std::shared_ptr<BillingRepository> repository)
    : _repository(std::move(repository))
{}

QCoro::Task<void> BillingStateNotifier::syncPending()
{
    // The QPointer tells, after the await, whether the notifier was destroyed meanwhile. The
    // shared_ptr copy keeps the repository alive across the await even then.
    QPointer<BillingStateNotifier> self(this);
    const std::shared_ptr<BillingRepository> repository = _repository;
    // Sets only isSyncing, clearing the previous message, error, refusals and outcomes.
    setState(BillingState{true});

    std::optional<SyncPendingResult> result;
    QString failure;
    try {
        result = co_await repository->syncPendingInvoices();
    } catch (...) {
        // Every exception ends here, so the task itself never fails.
        failure = currentExceptionText(std::current_exception());
    }
    if (!self)
        co_return;

    // Starts with isSyncing false, so either branch also ends the syncing state.
    BillingState done;
    if (result) {
        done.message = QStringLiteral("Sync done. processed=%1, success=%2, failed=%3")
                           .arg(result->processed)
                           .arg(result->success)
                           .arg(result->failed);
        done.refusedCount = result->refusedRows;
        done.firstRefusal = result->firstRefusal;
        done.outcomes = result->outcomes;
    } else {
        done.error = QStringLiteral("Sync failed: ") + failure;
    }
    setState(done);
}

} // namespace tessaro
