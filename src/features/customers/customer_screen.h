#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/threading/worker_thread.h"
#include "features/parties/customer_state.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tessaro {

class CustomerStateNotifier;
class ProviderContainer;

// The Customers page: four tabs over the one customer state holder (retail customers,
// distributor customers, doctors with their commissions, suppliers). It keeps only its
// view state (tab, search) and shows every outcome of the state holder, whichever tab
// started it, in one result dialog.
class CustomerScreen : public QWidget
{
    Q_OBJECT

public:
    explicit CustomerScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~CustomerScreen() override;

    int selectedTab() const { return _selectedTab; }
    void selectTab(int index);
    QString searchText() const { return _searchText; }

private:
    void onStateChanged();
    void render();
    void renderCustomerList(const CustomerState &state);
    void renderRightPane(const CustomerState &state);
    QWidget *buildCustomerView();
    QWidget *buildTile(const CustomerModel &customer, bool selected);
    // The right pane for a customer and its ledger; the console is built here.
    QWidget *_buildDetailConsole(const CustomerModel &customer, const std::optional<LedgerData> &ledger);
    void showTabBody();

    QCoro::Task<void> addCustomer();
    QCoro::Task<void> _showEditCustomerDialog(CustomerModel customer);
    QCoro::Task<void> _confirmDeleteCustomer(CustomerModel customer);
    // The console's actions. Each works on the values of the console that asked, and
    // stops (opening nothing) once the page is gone.
    QCoro::Task<void> _updateCreditLimit(CustomerModel customer);
    QCoro::Task<void> _recordPayment(CustomerModel customer, QList<LedgerTimelineItem> pending);
    QCoro::Task<void> _reprintInvoice(qint64 invoiceId);
    QCoro::Task<void> _compileAllInvoices(CustomerModel customer, QList<LedgerTimelineItem> invoices);

    ProviderContainer &_container;
    std::shared_ptr<CustomerStateNotifier> _notifier;
    int _selectedTab = 0;
    QString _searchText;

    QList<QPushButton *> _tabButtons;
    QStackedWidget *_body = nullptr;
    QWidget *_customerView = nullptr;
    // The doctors or suppliers tab, built on each visit of its tab.
    QPointer<QWidget> _otherTab;
    QLineEdit *_search = nullptr;
    QProgressBar *_loading = nullptr;
    QWidget *_listHolder = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QStackedWidget *_rightPane = nullptr;
    QWidget *_placeholder = nullptr;
    QPointer<QWidget> _console;
    // What the list and the pane were last drawn from, so that a publication that
    // changes neither redraws nothing.
    std::optional<CustomerState> _drawnState;
    int _drawnTab = -1;
    QString _drawnSearch;
    // Declared last: a combined document still being made ends before the page does.
    OwnedWorkerThreads _pdfBuilds;
};

} // namespace tessaro
