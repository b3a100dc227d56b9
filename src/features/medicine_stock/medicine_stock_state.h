#pragma once

#include <functional>

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "features/medicine_stock/medicine_stock_fields.h"
#include "features/medicine_stock/stock_pane_rules.h"
#include "features/purchase/purchase_line.h"

namespace tessaro {

class PageHost;
class ProviderContainer;
class LookupLists;

// What the stock pane asks of Purchase Entry: the reorder hands it one line.
struct PurchaseHandoff
{
    // Starts a purchase with this one line; false when refused, the reason already shown.
    std::function<bool(const PurchaseLine &)> startWith;
    // A purchase is being submitted: a reorder would be refused meanwhile.
    std::function<bool()> busy;
};

// The Medicine Stock page's state for the signed-in session: the user's choices, the
// medicine of the side pane with its batches, and the expiry cards. It outlives the page,
// so a visit to another page and back finds them as they were. The page reads them
// through fields() and changes them only through the operations below; each sends
// `changed` once when it altered them and not at all when it left them as they were.
class MedicineStockState : public QObject
{
    Q_OBJECT

public:
    MedicineStockState(ProviderContainer &container, LookupLists &lookups, PageHost &host,
                       PurchaseHandoff purchase, QObject *parent = nullptr);
    ~MedicineStockState() override;

    ProviderContainer &container() { return _container; }
    const LookupLists &lookups() const { return _lookups; }
    PageHost &host() { return _host; }

    const MedicineStockFields &fields() const { return _fields; }

    // The page's own search, sort, category and stock filter (the filter is also set by
    // the banner buttons and the expiry cards).
    void setSearchText(const QString &text);
    void setSortOrder(const QString &order);
    void setCategoryFilter(const QString &category);
    void setStockFilter(const QString &filter);

    // Shows `medicine` in the side pane, from its own rack with the edit mode off, and
    // loads its batches and the warehouse layout afresh.
    void selectMedicine(const MedicineItem &medicine);
    // Closes the side pane.
    void clearSelection();
    void setShelfEditMode(bool on);
    // The rack chip `index` the pane shows instead of the medicine's own rack.
    void showRack(int index);

    // The sidebar's tap on Medicine Stock: reloads the warehouse layout and the expiry
    // cards, also when the page is already on show.
    void open();
    // Reloads the warehouse layout the shelves are drawn from; a failure keeps the one
    // on hand.
    void reloadWarehouseLayout();

    // Whether reorder is refused now, because a purchase is being submitted.
    bool purchaseBusy() const;
    // Purchase Entry changed: the pane redraws when its reorder button must change.
    void purchaseMayHaveChanged();

    // Reloads the expiry cards' figures; a failed or unsuccessful load keeps the ones on
    // show and only logs.
    QCoro::Task<void> loadExpiryDashboard();
    // Loads the batches of medicine `medicineId` into the fields; a reply is applied only
    // while its medicine is still selected and no newer one was applied.
    QCoro::Task<void> loadMedicineBatches(qint64 medicineId);
    // Deletes an expired batch; true on success (notice, batches and list reloaded),
    // false after a red notice.
    QCoro::Task<bool> deleteExpiredBatch(MedicineItem medicine, qint64 batchId);
    // Starts Purchase Entry with one line for `medicine`; refused (false, with the
    // reason shown) while a purchase is being submitted.
    bool reorderMedicine(const MedicineItem &medicine);
    // Maps the medicine to shelf slot `code` and ends the edit mode.
    QCoro::Task<void> mapShelfSlot(MedicineItem medicine, QString code);
    // Asks the user about creating or expanding a rack; true for yes.
    using RackQuestion = std::function<QCoro::Task<bool>(stock::RackDecision, QString question)>;
    // Holds a typed rack location against the layout, growing the layout when the user
    // agrees; true when the medicine may be saved.
    QCoro::Task<bool> validateAndManageWarehouseRack(QString location, RackQuestion ask);
    // Saves the edit dialog's body; on success the pane shows the values sent.
    QCoro::Task<bool> saveMedicineEdit(MedicineItem medicine, QJsonObject body);

signals:
    void changed();

private:
    // Sends `changed` when the fields differ from `before`.
    void publishSince(const MedicineStockFields &before);
    void setChoice(QString MedicineStockFields::*field, const QString &value);
    // Marks the batches of the selected medicine as loading; the ticket of this load.
    GenerationCounter::Ticket beginBatchLoad();
    // Fetches the batches of `medicineId` and applies them under `ticket`.
    QCoro::Task<void> receiveBatches(qint64 medicineId, GenerationCounter::Ticket ticket);

    ProviderContainer &_container;
    LookupLists &_lookups;
    PageHost &_host;
    PurchaseHandoff _purchase;
    bool _purchaseWasBusy = false;
    // A load never overwrites what a newer load stored, and a newer load that failed
    // does not keep an older one's good result out: each takes a ticket per load.
    GenerationCounter _expiryDashboardLoads;
    GenerationCounter _batchLoads;
    MedicineStockFields _fields;
};

} // namespace tessaro
