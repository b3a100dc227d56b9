#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/customers/customer_list_fields.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tessaro {

class CustomerConsolePane;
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
    // The list redraws on the list's state; the console pane, on the console's.
    void renderList();
    QWidget *buildCustomerView();
    QWidget *buildTile(const CustomerModel &customer, bool selected);
    void showTabBody();

    QCoro::Task<void> addCustomer();
    QCoro::Task<void> editCustomer(CustomerModel customer);
    QCoro::Task<void> confirmDeleteCustomer(CustomerModel customer);

    ProviderContainer &_container;
    std::shared_ptr<CustomerListState> _list;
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
    CustomerConsolePane *_consolePane = nullptr;
    PageRedraw *_listRedraws = nullptr;
    // What the list was last drawn from, so that a publication that changes none of it
    // redraws nothing.
    std::optional<CustomerListFields> _drawnList;
    int _drawnListTab = -1;
    QString _drawnSearch;
};

} // namespace tessaro
