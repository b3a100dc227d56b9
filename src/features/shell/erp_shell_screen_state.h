#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/state/auth_session.h"
#include "core/state/generation_counter.h"
#include "features/lookups/shared_lookups.h"
#include "features/medicine_stock/medicine_stock_fields.h"
#include "features/medicine_stock/stock_pane_rules.h"
#include "features/partner_orders/partner_orders_fields.h"
#include "features/retail_counter/held_bill.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/purchase/purchase_entry_fields.h"
#include "features/wholesale_counter/wholesale_counter_fields.h"
#include "shared/session/page_host.h"

namespace tessaro {

class ProviderContainer;
class ShellPresenter;

// The page on show.
struct ShellFrameFields
{
    // 0 to 11, see shellpage; any other value shows the settings.
    int selectedIndex = 0;
};

// The sidebar's "SYNC & CACHE CONTROL" box.
struct ShellSyncFields
{
    // The text after "Last Sync:"; absent shows "Never".
    std::optional<QString> lastSyncTime;
    // A manual sync runs: "Refresh Screen" and "Force Sync" are disabled.
    bool isForceSyncing = false;
};

// The billing page's choice of counter.
struct BillingPageFields
{
    // 0 the retail counter, 1 the wholesale counter.
    int billingSubTab = 0;
};

// The retail counter's bill: its lines, the header fields and the medicine search. The
// Patient field is reset to the walk-in customer by every load of the lookups.
struct RetailCounterFields
{
    std::optional<qint64> patientId;
    QString patientText;
    // The bill, in the order its lines were added.
    QList<PosCartLine> cartLines;
    // A sale is being saved: the bill button and keys do nothing meanwhile.
    bool posSubmitting = false;
    // The chosen doctor; a doctor's name typed without choosing one leaves it absent.
    std::optional<qint64> doctorId;
    QString doctorText;
    // Free text, kept with a held bill and not sent with the sale.
    QString addressText;
    // The prescription or registration number the schedule checks ask for.
    QString regNoText;
    QString searchText;
    // Parked bills, in the order they were held.
    QList<HeldBill> heldBills;
};

// The one state of the main window after sign-in. It outlives every change of page, so
// the work on the pages built from it (a bill in progress, a purchase being entered)
// survives until the user signs out. It holds the fields of those pages, grouped by
// the page that owns them, and the operations that more than one page uses. Pages are
// widgets of their own: they read the fields, change them through the operations (or
// directly, followed by rebuild()), and redraw on `changed`.
class ErpShellScreenState : public QObject, public PageHost
{
    Q_OBJECT

public:
    ErpShellScreenState(ProviderContainer &container, ShellPresenter &presenter, QObject *parent = nullptr);
    ~ErpShellScreenState() override;

    ProviderContainer &container() { return _container; }
    // The session as it is now.
    const AuthSession &session() const;

    // Starts the shell's own loads, once, as its screen opens: the last sync time, the
    // counter a distributor bills at, the lookups and the window title.
    void start();

    // Publishes a change of the fields to every page.
    void rebuild();

    // A tap on sidebar entry `index`: shows that page and starts its loads, also when it
    // is already on show.
    void onNavItemTapped(int index);
    // "Refresh Screen" for page `index`; completes when that page's refresh is done.
    QCoro::Task<void> refreshCurrentPage(int index);
    void setBillingSubTab(int index);

    // The one notice helper of the pages the shell builds: plain text, no colour of its
    // own, 4 seconds, after the notices already waiting.
    void showShellMessage(const QString &message);

    // The pages' host: the shell's notices and its choice of page.
    void showNotice(const QString &text, ShellNotice kind, int durationMs) override;
    void showPage(int index) override;
    int pageOnShow() const override { return frame.selectedIndex; }
    // Reloads the expiry cards' figures; a failed or unsuccessful load keeps the ones on
    // show and only logs.
    QCoro::Task<void> loadExpiryDashboard();
    // Loads the partners, the pending connection requests and the request list of the
    // panel on show, in that order; a failed step ends the load and only logs.
    QCoro::Task<void> loadB2BData();

    // The stock side pane's operations (medicine_stock/stock_pane_actions.cpp).
    // Loads the batches of medicine `medicineId` into the stock fields; a reply is
    // applied only while its medicine is still selected and no newer one was applied.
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

    // "Force Sync": empties the local medicine cache and reloads it, after asking.
    QCoro::Task<void> forceSync();
    // Stores the current time as the last sync time and shows it; throws when the
    // preference cannot be written.
    void updateLastSyncTime();
    void loadLastSyncTime();

    // Fields by the page that owns them.
    ShellFrameFields frame;
    // The pick lists the pages share; a change of them redraws the pages too.
    SharedLookups lookups;
    ShellSyncFields sync;
    BillingPageFields billing;
    RetailCounterFields retail;
    WholesaleCounterFields wholesale;
    MedicineStockFields stock;
    // The Purchase Entry page's supplier, invoice fields and lines; PurchaseEntry changes them.
    PurchaseEntryFields purchase;
    // The B2B Smart Orders page's panel, partners and requests; loadB2BData fills them.
    PartnerOrdersFields partnerOrders;

    // The preference that keeps the last sync time across restarts.
    static QString lastSyncTimeKey();
    // How the last sync time is written: 13-Dec-2026 07:21 PM.
    static QString formatSyncTime(const QDateTime &time);

signals:
    void changed();

private:
    QCoro::Task<void> loadCompanyName();
    QCoro::Task<void> refreshMedicineList();
    // Asks for the dashboard's figures again: at once when the dashboard is on show,
    // else on its next visit.
    void invalidateDashboardSummary();
    void showRefusedBills();
    void applyWalkInPatient(const QList<LookupItem> &customers);

    ProviderContainer &_container;
    ShellPresenter &_presenter;
    bool _started = false;
    // A load never overwrites what a newer load stored, and a newer load that failed
    // does not keep an older one's good result out: each field group that more than
    // one load writes takes a ticket per load.
    GenerationCounter _expiryDashboardLoads;
    GenerationCounter _batchLoads;
    // Partner loads overlap (refresh, panel change, actions): per list, the newest
    // stored reply wins, and the spinner stays while any of them runs.
    GenerationCounter _b2bPartnerLoads;
    GenerationCounter _b2bPendingLoads;
    GenerationCounter _b2bOutgoingLoads;
    GenerationCounter _b2bIncomingLoads;
    int _b2bLoadsRunning = 0;
};

} // namespace tessaro
