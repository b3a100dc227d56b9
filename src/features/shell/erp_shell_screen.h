#pragma once

#include <memory>

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "features/shell/shell_presenter.h"

class QStackedWidget;
class QVBoxLayout;

namespace tessaro {

class ErpShellScreenState;
class MedicineStockState;
class PartnerOrdersState;
class ProviderContainer;
class PurchaseEntryState;
class RetailCounterState;
class ShellPageHeader;
class ShellSidebar;
class SyncProgressDialog;
class WholesaleCounterState;

// The main window's content after sign-in: the sidebar on the left and, on the right,
// one page at a time. It lives until the user signs out; so does its state, which
// keeps the work of the pages built from it.
class ErpShellScreen : public QWidget, public ShellPresenter
{
    Q_OBJECT

public:
    explicit ErpShellScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~ErpShellScreen() override;

    ErpShellScreenState &state() { return *_state; }
    MedicineStockState &medicineStock() { return *_medicineStock; }
    PartnerOrdersState &partnerOrders() { return *_partnerOrders; }
    PurchaseEntryState &purchaseEntry() { return *_purchaseEntry; }
    RetailCounterState &retailCounter() { return *_retailCounter; }
    WholesaleCounterState &wholesaleCounter() { return *_wholesaleCounter; }
    ShellSidebar *sidebar() const { return _sidebar; }
    ShellPageHeader *pageHeader() const { return _header; }
    // The page on show.
    QWidget *currentPage() const;

    // ShellPresenter
    void showNotice(const QString &text, ShellNotice kind, int durationMs) override;
    QCoro::Task<void> showConnectionRequired() override;
    QCoro::Task<bool> confirmForceSync() override;
    void showSyncProgress() override;
    void closeSyncProgress() override;

private:
    // The page for `index`: the pages that keep their work (0 to 3 and 8) are built once;
    // the others anew on every visit.
    QWidget *_screenByTab(int index);
    QWidget *buildPage(int index);
    // The stock page's state, built once for the session.
    void buildMedicineStockState();
    void render();

    // Replaces the page on show by the one for `index`, releasing a page of its own that
    // leaves the screen.
    void showPage(int index);

    ProviderContainer &_container;
    std::unique_ptr<ErpShellScreenState> _state;
    // The pages' states, kept for the session like the shell's own, so the work on a
    // page survives a change of page.
    std::unique_ptr<MedicineStockState> _medicineStock;
    std::unique_ptr<PartnerOrdersState> _partnerOrders;
    std::unique_ptr<PurchaseEntryState> _purchaseEntry;
    std::unique_ptr<RetailCounterState> _retailCounter;
    std::unique_ptr<WholesaleCounterState> _wholesaleCounter;
    // Everything built on the states (the sidebar, the pages, the dialogs) lives under
    // this widget. Declared after them, it is destroyed before them: no page outlives
    // the state it works on.
    std::unique_ptr<QWidget> _body;
    ShellSidebar *_sidebar = nullptr;
    ShellPageHeader *_header = nullptr;
    QWidget *_pageFrame = nullptr;
    QVBoxLayout *_pageFrameLayout = nullptr;
    QStackedWidget *_pages = nullptr;
    QHash<int, QWidget *> _keptPages;
    QPointer<QWidget> _visitPage;
    int _shownIndex = -1;
    QPointer<SyncProgressDialog> _progress;
};

} // namespace tessaro
