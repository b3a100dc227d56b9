#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "features/billing/lookup_item.h"
#include "features/parties/supplier_model.h"
#include "features/settings/warehouse_layout.h"

namespace tessaro {

// What a page has of the session's pick lists: each list to read, a signal of that
// list's own, sent only when it changed, so a page redraws for the lists it shows and
// for no other, and the few reloads a page's work asks for. SharedLookups holds them.
class LookupLists : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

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

    // Loads every list in one pass and applies them in one change; never fails.
    virtual QCoro::Task<void> load() = 0;
    // Reloads the warehouse layout alone; a failure leaves the one on hand.
    virtual QCoro::Task<void> reloadWarehouseLayout() = 0;
    // Stores a layout the user just changed (a rack grown on the stock page), so that
    // no load started before the change overwrites it.
    virtual void setWarehouseLayout(WarehouseLayout layout) = 0;

signals:
    void branchChanged();
    void customersChanged();
    void doctorsChanged();
    void suppliersChanged();
    // Today's invoice count or the next invoice number.
    void invoiceSummaryChanged();
    void warehouseLayoutChanged();
    void categoriesChanged();
    // A load stored a customer list, changed or not; sent before the lists' signals.
    void customersLoaded(const QList<LookupItem> &customers);
};

} // namespace tessaro
