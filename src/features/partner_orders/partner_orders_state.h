#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "features/partner_orders/partner_orders_fields.h"

namespace tessaro {

class ProviderContainer;
class LookupLists;

// The B2B Smart Orders page's state for the signed-in session: the panel on show, the
// partners and the requests. It outlives the page and its dialogs, so a visit elsewhere
// and back finds the same panel and lists. They are read through fields() and changed
// only by the operations below, each of which sends `changed` once when it altered them
// and not at all when it left them as they were.
class PartnerOrdersState : public QObject
{
    Q_OBJECT

public:
    PartnerOrdersState(ProviderContainer &container, const LookupLists &lookups, QObject *parent = nullptr);
    ~PartnerOrdersState() override;

    ProviderContainer &container() { return _container; }
    const LookupLists &lookups() const { return _lookups; }

    const PartnerOrdersFields &fields() const { return _fields; }

    // Shows panel `panel` (b2b::retailerPanel, distributorPanel or networkPanel); its
    // list is loaded only by loadPartnersAndRequests().
    void setPanel(int panel);

    // Loads the partners, the pending connection requests and the request list of the
    // panel on show, in that order; a failed step ends the load and only logs.
    QCoro::Task<void> loadPartnersAndRequests();
    // The page's first display after sign-in loads by itself; later visits show what is
    // held.
    void loadOnFirstShow();

signals:
    void changed();

private:
    ProviderContainer &_container;
    const LookupLists &_lookups;
    // Partner loads overlap (refresh, panel change, actions): per list, the newest
    // stored reply wins, and the spinner stays while any of them runs.
    GenerationCounter _b2bPartnerLoads;
    GenerationCounter _b2bPendingLoads;
    GenerationCounter _b2bOutgoingLoads;
    GenerationCounter _b2bIncomingLoads;
    int _b2bLoadsRunning = 0;
    bool _firstLoadStarted = false;
    PartnerOrdersFields _fields;
};

} // namespace tessaro
