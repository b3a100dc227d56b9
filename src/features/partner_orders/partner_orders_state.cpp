/*
 * Holds the page's panel choice and starts the first load of the partners and requests only once
 * per state object.
 */
#include "features/partner_orders/partner_orders_state.h"

#include "base/assign_changed.h"

namespace tessaro {

PartnerOrdersState::PartnerOrdersState(ProviderContainer &container, const LookupLists &lookups,
                                       QObject *parent)
    : QObject(parent)
    , _container(container)
    , _lookups(lookups)
{}

PartnerOrdersState::~PartnerOrdersState() = default;

void PartnerOrdersState::setPanel(int panel)
{
    // A repeat of the panel on show changes nothing and sends no changed signal.
    if (assignChanged(_fields.b2bPanel, panel))
        emit changed();
}

void PartnerOrdersState::loadOnFirstShow()
{
    if (_firstLoadStarted)
        return;
    // The flag is set before the load starts, so any later call returns at once.
    _firstLoadStarted = true;
    loadPartnersAndRequests();
}

} // namespace tessaro
