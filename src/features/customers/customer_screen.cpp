/*
 * Builds the customers page: four tab buttons over a stacked body, where the two customer tabs
 * share one list-and-console view and the doctors and suppliers tabs are rebuilt each time they
 * are chosen. The list state's changed signal redraws the list, and the list, console, doctors and
 * suppliers states all feed their message and error into one result dialog. Tiles select, edit and
 * delete through the list state, and the add and edit dialogs hand their encoded bodies to it. The
 * first load is queued after construction so the page shows before it starts.
 */
#include "features/customers/customer_screen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/state/provider_container.h"
#include "features/customer_console/customer_console_pane.h"
#include "features/customer_console/customer_console_state.h"
#include "features/customers/add_customer_dialog.h"
#include "features/customers/customer_list_state.h"
#include "features/customers/customer_tile.h"
#include "features/customers/customer_view.h"
#include "features/doctors/doctor_tab.h"
#include "features/doctors/doctors_state.h"
#include "features/parties/party_dialogs.h"
#include "features/parties/party_widgets.h"
#include "features/suppliers/supplier_tab.h"
#include "features/suppliers/suppliers_state.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/page_redraw.h"

namespace tessaro {

namespace {

// Plain C strings keep the table below constexpr; they are turned into QStrings only when the
// buttons are built.
struct TabInfo
{
    const char *label;
    LineIcon icon;
    const char *objectName;
};

// A tab's position here is its index in selectTab() and showTabBody(), and the button loop builds
// exactly these four.
constexpr TabInfo tabs[] = {
    {"Retail Customers", LineIcon::Person, "retailCustomersTab"},
    {"Distributor Customers", LineIcon::Business, "distributorCustomersTab"},
    {"Doctors & Commissions", LineIcon::HospitalCross, "doctorsTab"},
    {"Suppliers & Distributors", LineIcon::Truck, "suppliersTab"},
};

// Selected: tinted fill with primary border and text, bold. Unselected: transparent, muted text,
// and a hover fill in the border colour.
QString tabStyle(bool selected)
{
    if (selected)
        return QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 8px;"
                              " padding: 8px 14px; color: %2; font-weight: 700; }")
            .arg(QColor(0xe0, 0xf2, 0xf1).name(), theme::primary.name());
    return QStringLiteral("QPushButton { background: transparent; border: 1px solid transparent;"
                          " border-radius: 8px; padding: 8px 14px; color: %1; font-weight: 500; }"
                          "QPushButton:hover { background: %2; }")
        .arg(theme::textMuted.name(), theme::border.name());
}

// Every outcome of `state`, whichever tab is on show, in the page's one result dialog.
template <typename State> void showOutcomesOf(CustomerScreen *page, State *state)
{
    // Every changed signal offers the current message and error to the page; the state's
    // clearMessages() runs after each text that is shown.
    QObject::connect(state, &State::changed, page, [page, state] {
        page->showOutcome(state->fields().message, state->fields().error,
                          [state] { state->clearMessages(); });
    });
}

} // namespace

CustomerScreen::CustomerScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _list(container.readShared(customerListStateProvider))
{
    setObjectName(QStringLiteral("customersPage"));
    setAccessibleName(QStringLiteral("Customers"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(8);
    for (int index = 0; index < 4; ++index) {
        const TabInfo &info = tabs[index];
        auto *button = new QPushButton(
            lineIconAsIcon(info.icon, theme::textMuted),
            QString::fromUtf8(info.label).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
        button->setObjectName(QString::fromLatin1(info.objectName));
        button->setAccessibleName(QString::fromUtf8(info.label));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        // The index is captured by value, so each button selects its own tab.
        connect(button, &QPushButton::clicked, this, [this, index] { selectTab(index); });
        tabRow->addWidget(button);
        _tabButtons.append(button);
    }
    tabRow->addStretch(1);
    column->addLayout(tabRow);

    _body = new QStackedWidget(this);
    _body->setObjectName(QStringLiteral("customerTabBody"));
    _customerView = buildCustomerView();
    _body->addWidget(_customerView);
    column->addWidget(_body, 1);

    connect(_list.get(), &CustomerListState::changed, this, &CustomerScreen::renderList);
    showOutcomesOf(this, _list.get());
    showOutcomesOf(this, &container.read(customerConsoleStateProvider));
    showOutcomesOf(this, &container.read(doctorsStateProvider));
    showOutcomesOf(this, &container.read(suppliersStateProvider));
    showTabBody();
    // Draws whatever the session-long state already holds, which may be an earlier visit's list
    // until the queued load replaces it.
    renderList();
    // After the first frame, as the page's own start: the list it finds may be that of
    // an earlier visit until this load replaces it.
    QTimer::singleShot(0, this, [this] { _list->loadCustomers(); });
}

CustomerScreen::~CustomerScreen() = default;

QWidget *CustomerScreen::buildCustomerView()
{
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("customerView"));
    auto *row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    const PartyListPane pane = buildPartyListPane(
        {.paneName = QStringLiteral("customerListPane"),
         .icon = LineIcon::People,
         .iconColor = theme::primary,
         .title = QStringLiteral("Customers"),
         .titleName = QStringLiteral("customerListTitle"),
         .titleStyle =
             QStringLiteral("font-size: 16px; font-weight: 700; color: %1;").arg(theme::textPrimary.name()),
         .busyName = QStringLiteral("customersLoading"),
         .busyAccessibleName = QStringLiteral("Loading customers"),
         .searchPlaceholder = QStringLiteral("Search by name, shop, or phone..."),
         .searchName = QStringLiteral("customerSearch"),
         .searchAccessibleName = QStringLiteral("Search customers"),
         .listName = QStringLiteral("customerList"),
         .scrollName = QStringLiteral("customerListScroll")},
        [this](QWidget *left) {
            auto *add = new QPushButton(lineIconAsIcon(LineIcon::Add, Qt::white),
                                        QStringLiteral("Add Customer"), left);
            add->setObjectName(QStringLiteral("addCustomerButton"));
            add->setAccessibleName(QStringLiteral("Add Customer"));
            add->setStyleSheet(
                QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                               " padding: 9px; font-weight: 600; }")
                    .arg(theme::primary.name()));
            connect(add, &QPushButton::clicked, this, [this] { addCustomer(); });
            return add;
        },
        view);
    _loading = pane.busy;
    _search = pane.search;
    // Each keystroke stores the text and redraws; renderList() filters by it.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        _searchText = text;
        renderList();
    });
    _listHolder = pane.list;
    _listLayout = pane.listLayout;
    _listRedraws = new PageRedraw(pane.pane, [] {});
    row->addWidget(pane.pane);

    _consolePane = new CustomerConsolePane(_container, view);
    row->addWidget(_consolePane, 1);
    return view;
}

void CustomerScreen::selectTab(int index)
{
    // Out-of-range indexes and the tab already shown are ignored, so the doctors or suppliers tab
    // is not rebuilt by clicking it again.
    if (index < 0 || index > 3 || index == _selectedTab)
        return;
    _selectedTab = index;
    // A search belongs to the list it was typed over: kept, it would hide the other
    // tab's customers behind "No customers found".
    if (_search && !_search->text().isEmpty()) {
        // Blocking signals keeps textChanged from redrawing mid-switch, which is why the stored
        // search text is cleared by hand.
        const QSignalBlocker quiet(_search);
        _search->clear();
        _searchText.clear();
    }
    showTabBody();
    renderList();
}

void CustomerScreen::showTabBody()
{
    // Check state, style and icon colour are reset on every button, so exactly the selected tab
    // looks checked.
    for (int index = 0; index < _tabButtons.size(); ++index) {
        QPushButton *button = _tabButtons.at(index);
        const bool selected = index == _selectedTab;
        button->setChecked(selected);
        button->setStyleSheet(tabStyle(selected));
        button->setIcon(lineIconAsIcon(tabs[index].icon, selected ? theme::primary : theme::textMuted));
    }
    // The doctors and suppliers tabs start afresh on each visit.
    if (_otherTab) {
        // The previous doctors or suppliers tab is taken out of the stack at once, deleted through
        // the event loop, and its pointer cleared.
        _body->removeWidget(_otherTab);
        _otherTab->hide();
        _otherTab->deleteLater();
        _otherTab.clear();
    }
    if (_selectedTab == customertab::retail || _selectedTab == customertab::distributor) {
        // Both customer tabs reuse the one customer view; only the type the console shows changes.
        _consolePane->showCustomersOfType(customerTypeOfTab(_selectedTab));
        _body->setCurrentWidget(_customerView);
        return;
    }
    _consolePane->showCustomersOfType(std::nullopt);
    if (_selectedTab == customertab::doctors)
        _otherTab = new DoctorTab(_container, &QDateTime::currentDateTime, _body);
    else
        _otherTab = new SupplierTab(_container, _body);
    _body->addWidget(_otherTab);
    _body->setCurrentWidget(_otherTab);
}

void CustomerScreen::showOutcome(const std::optional<QString> &message, const std::optional<QString> &error,
                                 const std::function<void()> &clear)
{
    // Showing a result and running the clear callback run other code, after which the page may be
    // gone; the pointer is checked before the error is shown.
    QPointer<CustomerScreen> self(this);
    // With both texts set, the message is shown first, then the error, each followed by a clear.
    if (message && !message->isEmpty()) {
        showPartyResult(this, *message, false);
        clear();
    }
    if (!self)
        return;
    if (error && !error->isEmpty()) {
        showPartyResult(this, *error, true);
        clear();
    }
}

void CustomerScreen::renderList()
{
    _listRedraws->ran();
    const CustomerListFields &fields = _list->fields();
    // The loading indicator follows the state on every change, whichever tab is shown.
    _loading->setVisible(fields.isLoading);
    if (_selectedTab != customertab::retail && _selectedTab != customertab::distributor)
        return;
    // Skips the rebuild when list, selection, tab and search match the last drawing, so changes to
    // messages or loading alone keep the tiles.
    if (_drawnList && _drawnList->customers == fields.customers
        && _drawnList->selectedCustomerId == fields.selectedCustomerId && _drawnListTab == _selectedTab
        && _drawnSearch == _searchText)
        return;
    // Every item is taken out: widgets are hidden at once and deleted later, spacer items deleted
    // directly.
    while (QLayoutItem *item = _listLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    _drawnList = fields;
    _drawnListTab = _selectedTab;
    _drawnSearch = _searchText;
    const QList<CustomerModel> shown = filterCustomers(fields.customers, _selectedTab, _searchText);
    if (shown.isEmpty()) {
        auto *empty = new EmptyState(lineIconAsIcon(LineIcon::People, theme::textMuted), QString(),
                                     QStringLiteral("No customers found"), nullptr, _listHolder);
        empty->setObjectName(QStringLiteral("noCustomersFound"));
        _listLayout->addWidget(empty, 1);
        return;
    }
    // Tiles go in order with a trailing stretch, so a short list sits at the top of the pane.
    for (const CustomerModel &customer : shown)
        _listLayout->addWidget(buildTile(customer, fields.selectedCustomerId == customer.id));
    _listLayout->addStretch(1);
}

QWidget *CustomerScreen::buildTile(const CustomerModel &customer, bool selected)
{
    // The select callback holds a QPointer, so a tile that outlives the page selects nothing.
    const qint64 id = customer.id;
    QPointer<CustomerScreen> self(this);
    auto *tile = new CustomerTile(
        customer, selected,
        [self, id] {
            if (self)
                self->_list->selectCustomer(id);
        },
        _listHolder);
    // The customer is captured by value, so edit and delete use the record as it was drawn.
    connect(tile, &CustomerTile::editRequested, this, [this, customer] { editCustomer(customer); });
    connect(tile, &CustomerTile::deleteRequested, this,
            [this, customer] { confirmDeleteCustomer(customer); });
    return tile;
}

QCoro::Task<void> CustomerScreen::addCustomer()
{
    QPointer<CustomerScreen> self(this);
    // The retail tab creates "retail" customers; any other tab this button is reachable from
    // creates "wholesale" ones.
    const QString type =
        _selectedTab == customertab::retail ? QStringLiteral("retail") : QStringLiteral("wholesale");
    const std::optional<QByteArray> body = co_await showAddCustomerDialog(this, type);
    // No body means the dialog was cancelled or dismissed.
    if (!self || !body)
        co_return;
    // Not awaited: a create failure is published by the state, not thrown.
    _list->createCustomer(*body);
}

QCoro::Task<void> CustomerScreen::editCustomer(CustomerModel customer)
{
    QPointer<CustomerScreen> self(this);
    const std::optional<QByteArray> body =
        co_await showAddCustomerDialog(this, customer.customerType, customer);
    if (!self || !body)
        co_return;
    try {
        // The update rethrows after publishing its error; the catch stops that rethrow from
        // escaping this coroutine.
        co_await _list->updateCustomer(customer.id, *body);
    } catch (...) {
        // Already the state's error, which the result dialog shows.
    }
}

QCoro::Task<void> CustomerScreen::confirmDeleteCustomer(CustomerModel customer)
{
    QPointer<CustomerScreen> self(this);
    // Nothing is deleted unless the clerk confirms and the page still exists afterwards.
    const bool confirmed =
        co_await confirmPartyDeletion(this, QStringLiteral("Delete Customer"), customer.name);
    if (!self || !confirmed)
        co_return;
    try {
        co_await _list->deleteCustomer(customer.id);
    } catch (...) {
        // Already the state's error, which the result dialog shows.
    }
}

} // namespace tessaro
