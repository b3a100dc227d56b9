#include "features/retail_counter/retail_counter_state.h"

#include "features/billing/party_lookup.h"
#include "features/lookups/shared_lookups.h"
#include "features/medicine/medicine_list_notifier.h"

namespace tessaro {

RetailCounterState::RetailCounterState(ProviderContainer &container, SharedLookups &lookups, PageHost &host,
                                       QObject *parent)
    : QObject(parent)
    , _container(container)
    , _lookups(lookups)
    , _host(host)
    , _medicineSearch(MedicineListNotifier::searchOfItsOwn(container))
{
    connect(&lookups, &SharedLookups::customersLoaded, this, &RetailCounterState::applyWalkInPatient);
}

RetailCounterState::~RetailCounterState() = default;

void RetailCounterState::rebuild()
{
    emit changed();
}

void RetailCounterState::applyWalkInPatient(const QList<LookupItem> &customers)
{
    if (customers.isEmpty())
        return;
    QList<LookupItem> retailCustomers;
    for (const LookupItem &customer : customers) {
        if (customer.customerType == QStringLiteral("retail"))
            retailCustomers.append(customer);
    }
    const QList<LookupItem> &candidates = retailCustomers.isEmpty() ? customers : retailCustomers;
    const std::optional<LookupItem> walkIn = party_lookup::walkInCustomer(candidates);
    if (!walkIn) {
        fields.patientId.reset();
        fields.patientText.clear();
    } else {
        fields.patientId = walkIn->id;
        // The label without its phone part: "Walk-in Customer (98450…)" gives the name.
        fields.patientText = party_lookup::cleanLabel(walkIn->name);
    }
    rebuild();
}

} // namespace tessaro
