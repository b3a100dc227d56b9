#pragma once

#include <chrono>
#include <memory>

#include <QObject>

#include <qcoro/qcorotask.h>

#include "shared/session/waiting_work.h"

namespace tessaro {

class BillStandingState;
class MedicineStockState;
class PartnerOrdersState;
class ProviderContainer;
class PurchaseEntryState;
class ReopenedBills;
class RetailCounterState;
class SessionLeaving;
class ShellState;
class WholesaleCounterState;

// Everything the client keeps for the user between sign-in and sign-out: the main
// window's own state and the state of each page that keeps its work, so that a bill in
// progress survives a change of page. The pages and dialogs built on these states must
// go before it; the main window that hosts them keeps the session for as long as it
// lives. A new sign-in starts a new session with fresh states.
class SignedInSession : public QObject
{
    Q_OBJECT

public:
    // How long the waiting bills may take to be counted as the clerk leaves: a database
    // thread kept busy (a long recovery of bills, a slow disk) never holds a sign-out or
    // a close without a word for longer.
    static constexpr std::chrono::milliseconds countBound{2000};

    explicit SignedInSession(ProviderContainer &container, QObject *parent = nullptr);
    ~SignedInSession() override;

    ProviderContainer &container() { return _container; }
    ShellState &shellState() { return *_shell; }
    MedicineStockState &medicineStock() { return *_medicineStock; }
    PartnerOrdersState &partnerOrders() { return *_partnerOrders; }
    PurchaseEntryState &purchaseEntry() { return *_purchaseEntry; }
    RetailCounterState &retailCounter() { return *_retailCounter; }
    WholesaleCounterState &wholesaleCounter() { return *_wholesaleCounter; }
    // Where each queued bill stands, told at the counters from the sign-in on.
    BillStandingState &billStanding() { return *_billStanding; }
    // The refused bills reopened on the counters, for as long as the counters hold them.
    ReopenedBills &reopenedBills() { return *_reopenedBills; }

    // What the session leaves waiting on this computer, as the clerk is asked about it
    // before a sign-out or a close: the bookings that got no answer, the business's
    // bills waiting for the server (counted on the database thread; no count when that
    // fails or is not in within countBound, and a later one is dropped) and the refused
    // bills reopened on a counter.
    QCoro::Task<WaitingWork> waitingWork();
    // The sign-out's and the close's one road out of the session.
    SessionLeaving &leaving() { return *_leaving; }

    // "Refresh Screen" on page `index`: reloads what that page shows; completes when the
    // reload is done.
    QCoro::Task<void> refreshPage(int index);
    // The books changed under the pages (a manual sync, a refresh): each page that keeps
    // figures drawn from them reloads them, at once when on show, else on its next visit.
    void markPagesStale();

private:
    // A reorder from the stock pane fills Purchase Entry, whose saving holds the
    // reorder back.
    void buildMedicineStock();
    void startVisit(int index);

    ProviderContainer &_container;
    std::unique_ptr<ShellState> _shell;
    std::unique_ptr<PartnerOrdersState> _partnerOrders;
    std::unique_ptr<PurchaseEntryState> _purchaseEntry;
    std::unique_ptr<RetailCounterState> _retailCounter;
    std::unique_ptr<WholesaleCounterState> _wholesaleCounter;
    std::unique_ptr<BillStandingState> _billStanding;
    // After the counters and the bills' standing: as the session ends, it gives back
    // what the counters hold while they are still there.
    std::unique_ptr<ReopenedBills> _reopenedBills;
    // After Purchase Entry, which its reorder calls: it goes first.
    std::unique_ptr<MedicineStockState> _medicineStock;
    std::unique_ptr<SessionLeaving> _leaving;
};

} // namespace tessaro
