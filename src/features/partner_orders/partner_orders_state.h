#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "features/partner_orders/partner_orders_fields.h"

namespace tessaro {

class ProviderContainer;
class SharedLookups;

// The B2B Smart Orders page's state for the signed-in session: the panel on show, the
// partners and the requests. It outlives the page and its dialogs, so a visit elsewhere
// and back finds the same panel and lists.
class PartnerOrdersState : public QObject
{
    Q_OBJECT

public:
    PartnerOrdersState(ProviderContainer &container, SharedLookups &lookups, QObject *parent = nullptr);
    ~PartnerOrdersState() override;

    ProviderContainer &container() { return _container; }
    SharedLookups &lookups() { return _lookups; }

    // Publishes a change of the fields to the page and its dialogs.
    void rebuild();

    // Loads the partners, the pending connection requests and the request list of the
    // panel on show, in that order; a failed step ends the load and only logs.
    QCoro::Task<void> loadPartnersAndRequests();

    PartnerOrdersFields fields;

signals:
    void changed();

private:
    ProviderContainer &_container;
    SharedLookups &_lookups;
    // Partner loads overlap (refresh, panel change, actions): per list, the newest
    // stored reply wins, and the spinner stays while any of them runs.
    GenerationCounter _b2bPartnerLoads;
    GenerationCounter _b2bPendingLoads;
    GenerationCounter _b2bOutgoingLoads;
    GenerationCounter _b2bIncomingLoads;
    int _b2bLoadsRunning = 0;
};

} // namespace tessaro
