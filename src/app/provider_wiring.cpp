/*
 * Registers overrides in the provider container so that core interfaces resolve to feature
 * objects: the session source and the pending bills to the auth and billing states, and the
 * booking actions to an object built with a prompt, a journal store and a link to sign-in changes.
 */
#include "app/provider_wiring.h"

#include "core/bookings/booking_actions.h"
#include "core/state/session_source.h"
#include "core/sync/booking_journal.h"
#include "core/sync/pending_bills.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_state_notifier.h"
#include "shared/widgets/pending_booking_prompt.h"

namespace tessaro {

void wireProviders(ProviderContainer &container)
{
    container.overrideWith(sessionSourceProvider, [](ProviderContainer &c) -> std::shared_ptr<SessionSource> {
        return c.readShared(authStateProvider);
    });
    container.overrideWith(pendingBillsProvider, [](ProviderContainer &c) -> std::shared_ptr<PendingBills> {
        return c.readShared(billingStateProvider);
    });
    // The bookings in memory live as long as the signed-in session: a sign-out, or
    // another user or tenant, ends them. The journal keeps those still unanswered for the
    // next session of their business, which finds them pending again.
    container.overrideWith(bookingActionsProvider, [](ProviderContainer &c) {
        auto bookings = std::make_shared<BookingActions>();
        bookings->setPrompt(askAboutPendingBooking);
        bookings->setStore(c.readShared(bookingJournalProvider));
        std::shared_ptr<AuthStateNotifier> auth = c.readShared(authStateProvider);
        std::weak_ptr<AuthStateNotifier> weakAuth = auth;
        // These fields tell one session from another; a change elsewhere in the auth state leaves
        // the bookings as they are.
        const auto identity = [](const AuthSession &session) {
            return std::tuple(session.isLoggedIn(), session.tenantId, session.userName);
        };
        // Signed in, the bookings begin for the tenant; signed out, they are cleared.
        const auto start = [](BookingActions &held, const AuthSession &session) {
            if (session.isLoggedIn())
                held.begin(session.tenantId);
            else
                held.clear();
        };
        start(*bookings, auth->state());
        QObject::connect(
            auth.get(), &AuthStateNotifier::changed, bookings.get(),
            [held = bookings.get(), weakAuth, identity, start, shown = identity(auth->state())]() mutable {
                const auto current = weakAuth.lock();
                if (!current)
                    return;
                const auto now = identity(current->state());
                if (now == shown)
                    return;
                shown = now;
                start(*held, current->state());
            });
        return bookings;
    });
}

} // namespace tessaro
