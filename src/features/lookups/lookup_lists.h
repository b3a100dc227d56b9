#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "features/billing/lookup_item.h"
#include "features/parties/supplier_model.h"
#include "features/settings/warehouse_layout.h"

namespace tessaro {

// What a page reads of the session's pick lists, one list at a time. SharedLookups holds
// them and tells of each list's change with a signal of that list's own, so a page
// redraws for the lists it shows and for no other.
class LookupLists
{
public:
    virtual ~LookupLists() = default;

    // The first branch the server lists; sales send branch 1 while it is absent.
    virtual std::optional<qint64> branchId() const = 0;
    // Retail and wholesale customers, for the patient and buyer fields.
    virtual const QList<LookupItem> &customers() const = 0;
    virtual const QList<LookupItem> &doctors() const = 0;
    virtual const QList<SupplierModel> &suppliers() const = 0;
    virtual qint64 todayInvoiceCount() const = 0;
    // Absent: the retail header shows "AUTO-GEN".
    virtual const std::optional<QString> &nextInvoiceNumber() const = 0;
    virtual const std::optional<WarehouseLayout> &warehouseLayout() const = 0;
    virtual const QStringList &categories() const = 0;
};

} // namespace tessaro
