#include "features/wholesale_counter/wholesale_counter_state.h"

#include "features/auth/auth_state_notifier.h"

namespace tessaro {

WholesaleCounterState::WholesaleCounterState(ProviderContainer &container, SharedLookups &lookups,
                                             PageHost &host, QObject *parent)
    : QObject(parent)
    , _container(container)
    , _lookups(lookups)
    , _host(host)
{}

WholesaleCounterState::~WholesaleCounterState() = default;

const AuthSession &WholesaleCounterState::session() const
{
    return _container.read(authStateProvider).state();
}

void WholesaleCounterState::rebuild()
{
    emit changed();
}

} // namespace tessaro
