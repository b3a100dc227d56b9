#pragma once

#include <memory>

#include <QList>
#include <QObject>

#include "features/billing/lookup_item.h"
#include "features/retail_counter/retail_counter_fields.h"

namespace tessaro {

class MedicineListNotifier;
class PageHost;
class ProviderContainer;
class SharedLookups;

// The retail counter's bill for the signed-in session. It outlives the counter's page,
// so a bill in progress and the held bills survive a change of page until sign-out.
// The page and the sale flow change `fields` and publish the change with rebuild().
class RetailCounterState : public QObject
{
    Q_OBJECT

public:
    RetailCounterState(ProviderContainer &container, SharedLookups &lookups, PageHost &host,
                       QObject *parent = nullptr);
    ~RetailCounterState() override;

    ProviderContainer &container() { return _container; }
    SharedLookups &lookups() { return _lookups; }
    PageHost &host() { return _host; }
    // The counter's medicine search: a list of its own, so what the clerk types here
    // moves no other page's list.
    const std::shared_ptr<MedicineListNotifier> &medicineSearch() const { return _medicineSearch; }

    // Publishes a change of the fields to the counter.
    void rebuild();

    RetailCounterFields fields;

signals:
    void changed();

private:
    // Every load of the customers puts the walk-in customer in the Patient field.
    void applyWalkInPatient(const QList<LookupItem> &customers);

    ProviderContainer &_container;
    SharedLookups &_lookups;
    PageHost &_host;
    std::shared_ptr<MedicineListNotifier> _medicineSearch;
};

} // namespace tessaro
