#pragma once

#include <optional>

#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "features/billing/lookup_item.h"
#include "features/lookups/lookup_lists.h"
#include "features/parties/supplier_model.h"
#include "features/settings/warehouse_layout.h"

namespace tessaro {

class ProviderContainer;

// The short pick lists that several pages share.
struct LookupFields
{
    // The first branch the server lists; sales send branch 1 while it is absent.
    std::optional<qint64> branchId;
    // Retail and wholesale customers, for the patient and buyer fields.
    QList<LookupItem> customers;
    QList<LookupItem> doctors;
    QList<SupplierModel> suppliers;
    qint64 todayInvoiceCount = 0;
    // Absent: the retail header shows "AUTO-GEN".
    std::optional<QString> nextInvoiceNumber;
    std::optional<WarehouseLayout> warehouseLayout;
    QStringList categories;
};

// The pick lists of the signed-in session: the counters' customers and doctors, the
// suppliers and categories of Purchase Entry, the shelves of the stock page. One object
// for the session, so a list loaded for one page is there for the next. Each list has a
// signal of its own, sent only when a load or a change made it differ, so a page listens
// to the lists it shows: a reload after a sale wakes only what shows what the sale moved.
// The pages read them through LookupLists; the session alone holds this object.
class SharedLookups : public LookupLists
{
    Q_OBJECT

public:
    explicit SharedLookups(ProviderContainer &container, QObject *parent = nullptr);
    ~SharedLookups() override;

    const LookupFields &fields() const { return _fields; }

    // LookupLists
    std::optional<qint64> branchId() const override { return _fields.branchId; }
    const QList<LookupItem> &customers() const override { return _fields.customers; }
    const QList<LookupItem> &doctors() const override { return _fields.doctors; }
    const QList<SupplierModel> &suppliers() const override { return _fields.suppliers; }
    qint64 todayInvoiceCount() const override { return _fields.todayInvoiceCount; }
    const std::optional<QString> &nextInvoiceNumber() const override { return _fields.nextInvoiceNumber; }
    const std::optional<WarehouseLayout> &warehouseLayout() const override { return _fields.warehouseLayout; }
    const QStringList &categories() const override { return _fields.categories; }
    // Without branches, customers, doctors or suppliers nothing is stored.
    QCoro::Task<void> load() override;
    QCoro::Task<void> reloadWarehouseLayout() override;
    void setWarehouseLayout(WarehouseLayout layout) override;

    // Reloads the suppliers and the layout together; either failing keeps both on hand.
    QCoro::Task<void> reloadSuppliersAndLayout();
    // Reloads today's invoice count; a failure keeps the count on show.
    QCoro::Task<void> reloadTodayInvoiceCount();
    // Replaces every list at once.
    void replace(LookupFields fields);

private:
    // Stores `next` and tells of each list that differs from the one it replaces.
    void apply(LookupFields next);
    void tellChanges(const LookupFields &previous);

    ProviderContainer &_container;
    LookupFields _fields;
    // A load never overwrites what a newer load stored, and a newer load that failed
    // does not keep an older one's good result out: each field that more than one load
    // writes takes a ticket per load.
    GenerationCounter _lookupLoads;
    GenerationCounter _supplierLoads;
    GenerationCounter _layoutLoads;
    GenerationCounter _invoiceCountLoads;
};

} // namespace tessaro
