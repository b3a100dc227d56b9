/*
 * The operations alter the fields and send `changed` only when something actually differs. A
 * single choice is compared through a pointer to its member. A compound edit copies the fields
 * first and compares afterwards through publishSince, so several assignments yield at most one
 * signal. Selecting a medicine also takes a batch-load ticket before publishing, then fetches
 * under that ticket. The purchase busy flag is cached so `changed` fires only when it flips.
 */
#include "features/medicine_stock/medicine_stock_state.h"

#include "base/assign_changed.h"
#include "features/lookups/lookup_lists.h"

namespace tessaro {

MedicineStockState::MedicineStockState(ProviderContainer &container, LookupLists &lookups, PageHost &host,
                                       PurchaseHandoff purchase, QObject *parent)
    : QObject(parent)
    , _container(container)
    , _lookups(lookups)
    , _host(host)
    , _purchase(std::move(purchase))
{
    // Seeded here so the first purchaseMayHaveChanged signals only on a real flip, not merely
    // because it was called.
    _purchaseWasBusy = purchaseBusy();
}

MedicineStockState::~MedicineStockState() = default;

void MedicineStockState::publishSince(const MedicineStockFields &before)
{
    if (_fields != before)
        emit changed();
}

void MedicineStockState::setChoice(QString MedicineStockFields::*field, const QString &value)
{
    // An equal value returns without signalling, so re-setting a choice to itself costs no redraw.
    if (_fields.*field == value)
        return;
    _fields.*field = value;
    emit changed();
}

void MedicineStockState::setSearchText(const QString &text)
{
    setChoice(&MedicineStockFields::searchText, text);
}

void MedicineStockState::setSortOrder(const QString &order)
{
    setChoice(&MedicineStockFields::sortOrder, order);
}

void MedicineStockState::setCategoryFilter(const QString &category)
{
    setChoice(&MedicineStockFields::categoryFilter, category);
}

void MedicineStockState::setStockFilter(const QString &filter)
{
    setChoice(&MedicineStockFields::stockFilter, filter);
}

void MedicineStockState::selectMedicine(const MedicineItem &medicine)
{
    reloadWarehouseLayout();
    const MedicineStockFields before = _fields;
    _fields.selectedMedicine = medicine;
    // Dropping the rack index makes the pane start from the medicine's own rack rather than the
    // last chip shown.
    _fields.selectedRackIndex.reset();
    _fields.shelfEditMode = false;
    const GenerationCounter::Ticket ticket = beginBatchLoad();
    // The pane opens on the spinner in one change.
    publishSince(before);
    receiveBatches(medicine.id, ticket);
}

void MedicineStockState::clearSelection()
{
    const MedicineStockFields before = _fields;
    _fields.selectedMedicine.reset();
    _fields.shelfEditMode = false;
    publishSince(before);
}

void MedicineStockState::setShelfEditMode(bool on)
{
    if (assignChanged(_fields.shelfEditMode, on))
        emit changed();
}

void MedicineStockState::showRack(int index)
{
    if (assignChanged(_fields.selectedRackIndex, index))
        emit changed();
}

void MedicineStockState::open()
{
    reloadWarehouseLayout();
    loadExpiryDashboard();
}

void MedicineStockState::reloadWarehouseLayout()
{
    _lookups.reloadWarehouseLayout();
}

bool MedicineStockState::purchaseBusy() const
{
    // An empty `busy` function counts as not busy, so reorder is never refused without it.
    return _purchase.busy && _purchase.busy();
}

void MedicineStockState::purchaseMayHaveChanged()
{
    const bool busy = purchaseBusy();
    if (busy == _purchaseWasBusy)
        return;
    _purchaseWasBusy = busy;
    emit changed();
}

} // namespace tessaro
