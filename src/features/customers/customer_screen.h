#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/customer_console/customer_console_fields.h"
#include "features/customers/customer_list_fields.h"
#include "features/parties/ledger_timeline_item.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tessaro {

class CustomerConsoleState;
class CustomerListState;
class PageRedraw;
class ProviderContainer;

// The Customers page: four tabs (retail customers, distributor customers, doctors with
// their commissions, suppliers), each drawn from its own state. It keeps only its view
// state (tab, search) and shows every outcome of the tabs' states, whichever tab started
// it, in one result dialog.
class CustomerScreen : public QWidget
{
    Q_OBJECT

public:
    explicit CustomerScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~CustomerScreen() override;

    int selectedTab() const { return _selectedTab; }
    void selectTab(int index);
    QString searchText() const { return _searchText; }
    // Shows one outcome text of a tab's state, then has `clear` drop the state's texts.
    void showOutcome(const std::optional<QString> &message, const std::optional<QString> &error,
                     const std::function<void()> &clear);

private:
    // The list redraws on the list's state, the right pane on the console's.
    void renderList();
    void renderConsole();
    QWidget *buildCustomerView();
    QWidget *buildTile(const CustomerModel &customer, bool selected);
    QWidget *buildDetailConsole(const CustomerModel &customer, const std::optional<LedgerData> &ledger);
    void showTabBody();

    QCoro::Task<void> addCustomer();
    QCoro::Task<void> editCustomer(CustomerModel customer);
    QCoro::Task<void> confirmDeleteCustomer(CustomerModel customer);
    // What the console's buttons ask for. Each works on the values of the console that
    // asked, and stops (opening nothing) once the page is gone.
    QCoro::Task<void> askCreditLimit(CustomerModel customer);
    QCoro::Task<void> askPayment(CustomerModel customer, QList<LedgerTimelineItem> pending);
    QCoro::Task<void> showReprint(qint64 invoiceId);
    QCoro::Task<void> showAllInvoices(CustomerModel customer, QList<LedgerTimelineItem> invoices);

    ProviderContainer &_container;
    std::shared_ptr<CustomerListState> _list;
    std::shared_ptr<CustomerConsoleState> _console;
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
    QPointer<QWidget> _consoleView;
    PageRedraw *_listRedraws = nullptr;
    PageRedraw *_consoleRedraws = nullptr;
    // What the list and the pane were last drawn from, so that a publication that
    // changes neither redraws nothing.
    std::optional<CustomerListFields> _drawnList;
    int _drawnListTab = -1;
    QString _drawnSearch;
    std::optional<CustomerConsoleFields> _drawnConsole;
    int _drawnConsoleTab = -1;
};

} // namespace tessaro
