#include "features/medicine_stock/medicine_stock_state.h"

#include "features/lookups/shared_lookups.h"

namespace tessaro {

MedicineStockState::MedicineStockState(ProviderContainer &container, SharedLookups &lookups, PageHost &host,
                                       PurchaseHandoff purchase, QObject *parent)
    : QObject(parent)
    , _container(container)
    , _lookups(lookups)
    , _host(host)
    , _purchase(std::move(purchase))
{
    _purchaseWasBusy = purchaseBusy();
}

MedicineStockState::~MedicineStockState() = default;

void MedicineStockState::rebuild()
{
    emit changed();
}

void MedicineStockState::open()
{
    _lookups.reloadWarehouseLayout();
    loadExpiryDashboard();
}

bool MedicineStockState::purchaseBusy() const
{
    return _purchase.busy && _purchase.busy();
}

void MedicineStockState::purchaseMayHaveChanged()
{
    const bool busy = purchaseBusy();
    if (busy == _purchaseWasBusy)
        return;
    _purchaseWasBusy = busy;
    rebuild();
}

} // namespace tessaro
