#include "features/customers/customer_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/state/provider_container.h"
#include "features/customer_console/combined_invoices_preview_opener.h"
#include "features/customer_console/credit_limit_dialog.h"
#include "features/customer_console/customer_console.h"
#include "features/customer_console/customer_console_logic.h"
#include "features/customer_console/customer_console_state.h"
#include "features/customer_console/invoice_waiting_dialog.h"
#include "features/customer_console/payment_receipt_dialog.h"
#include "features/customer_console/record_payment_dialog.h"
#include "features/customers/add_customer_dialog.h"
#include "features/customers/customer_list_state.h"
#include "features/customers/customer_view.h"
#include "features/doctors/doctor_tab.h"
#include "features/doctors/doctors_state.h"
#include "features/parties/party_dialogs.h"
#include "features/parties/party_error_text.h"
#include "features/parties/party_widgets.h"
#include "features/sales_documents/sales_receipt_preview_opener.h"
#include "features/suppliers/supplier_tab.h"
#include "features/suppliers/suppliers_state.h"
#include "shared/theme/app_theme.h"
#include "shared/utils/rupee_format.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/page_redraw.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

struct TabInfo
{
    const char *label;
    LineIcon icon;
    const char *objectName;
};

constexpr TabInfo tabs[] = {
    {"Retail Customers", LineIcon::Person, "retailCustomersTab"},
    {"Distributor Customers", LineIcon::Business, "distributorCustomersTab"},
    {"Doctors & Commissions", LineIcon::HospitalCross, "doctorsTab"},
    {"Suppliers & Distributors", LineIcon::Truck, "suppliersTab"},
};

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
    QObject::connect(state, &State::changed, page, [page, state] {
        page->showOutcome(state->fields().message, state->fields().error, [state] { state->clearMessages(); });
    });
}

} // namespace

CustomerScreen::CustomerScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _list(container.readShared(customerListStateProvider))
    , _console(container.readShared(customerConsoleStateProvider))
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
    connect(_console.get(), &CustomerConsoleState::changed, this, &CustomerScreen::renderConsole);
    showOutcomesOf(this, _list.get());
    showOutcomesOf(this, _console.get());
    showOutcomesOf(this, &container.read(doctorsStateProvider));
    showOutcomesOf(this, &container.read(suppliersStateProvider));
    showTabBody();
    renderList();
    renderConsole();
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
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        _searchText = text;
        renderList();
    });
    _listHolder = pane.list;
    _listLayout = pane.listLayout;
    _listRedraws = new PageRedraw(pane.pane, [] {});
    row->addWidget(pane.pane);

    _rightPane = new QStackedWidget(view);
    _rightPane->setObjectName(QStringLiteral("customerRightPane"));
    _placeholder = new EmptyState(lineIconAsIcon(LineIcon::People, theme::textMuted), QString(),
                                  QStringLiteral("Select or create a customer to manage credit ledger"),
                                  nullptr, _rightPane);
    _placeholder->setObjectName(QStringLiteral("customerPanePlaceholder"));
    _rightPane->addWidget(_placeholder);
    _consoleRedraws = new PageRedraw(_rightPane, [] {});
    row->addWidget(_rightPane, 1);
    return view;
}

void CustomerScreen::selectTab(int index)
{
    if (index < 0 || index > 3 || index == _selectedTab)
        return;
    _selectedTab = index;
    // A search belongs to the list it was typed over: kept, it would hide the other
    // tab's customers behind "No customers found".
    if (_search && !_search->text().isEmpty()) {
        const QSignalBlocker quiet(_search);
        _search->clear();
        _searchText.clear();
    }
    showTabBody();
    renderList();
    renderConsole();
}

void CustomerScreen::showTabBody()
{
    for (int index = 0; index < _tabButtons.size(); ++index) {
        QPushButton *button = _tabButtons.at(index);
        const bool selected = index == _selectedTab;
        button->setChecked(selected);
        button->setStyleSheet(tabStyle(selected));
        button->setIcon(lineIconAsIcon(tabs[index].icon, selected ? theme::primary : theme::textMuted));
    }
    // The doctors and suppliers tabs start afresh on each visit.
    if (_otherTab) {
        _body->removeWidget(_otherTab);
        _otherTab->hide();
        _otherTab->deleteLater();
        _otherTab.clear();
    }
    if (_selectedTab == customertab::retail || _selectedTab == customertab::distributor) {
        _body->setCurrentWidget(_customerView);
        return;
    }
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
    QPointer<CustomerScreen> self(this);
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
    _loading->setVisible(fields.isLoading);
    if (_selectedTab != customertab::retail && _selectedTab != customertab::distributor)
        return;
    if (_drawnList && _drawnList->customers == fields.customers
        && _drawnList->selectedCustomerId == fields.selectedCustomerId && _drawnListTab == _selectedTab
        && _drawnSearch == _searchText)
        return;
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
    for (const CustomerModel &customer : shown)
        _listLayout->addWidget(buildTile(customer, fields.selectedCustomerId == customer.id));
    _listLayout->addStretch(1);
}

QWidget *CustomerScreen::buildTile(const CustomerModel &customer, bool selected)
{
    const qint64 id = customer.id;
    QPointer<CustomerScreen> self(this);
    auto *tile = new PartyRow(
        [self, id] {
            if (self)
                self->_list->selectCustomer(id);
        },
        selected, _listHolder);
    tile->setObjectName(QStringLiteral("customerTile"));
    tile->setProperty("customerId", id);
    tile->setAccessibleName(customer.name);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 10, 4, 10);
    row->setSpacing(6);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Long names and numbers end in an ellipsis: the dues badge and the Edit and Delete
    // buttons keep their room inside the pane.
    auto *name = new ElidedLabel(customer.name, tile);
    name->setObjectName(QStringLiteral("customerTileName"));
    name->setStyleSheet(QStringLiteral("font-size: 13px; color: %1; font-weight: %2;")
                            .arg(theme::textPrimary.name())
                            .arg(selected ? 700 : 500));
    texts->addWidget(name);
    if (customer.shopName) {
        auto *shop = new ElidedLabel(*customer.shopName, tile);
        shop->setObjectName(QStringLiteral("customerTileShop"));
        shop->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()));
        texts->addWidget(shop);
    }
    if (customer.phone) {
        auto *phoneRow = new QHBoxLayout;
        phoneRow->setSpacing(4);
        auto *phoneIcon = plainLabel(tile);
        phoneIcon->setPixmap(lineIconPixmap(LineIcon::Phone, 12, theme::textMuted, devicePixelRatioF()));
        phoneRow->addWidget(phoneIcon);
        auto *phone = new ElidedLabel(*customer.phone, tile);
        phone->setObjectName(QStringLiteral("customerTilePhone"));
        phone->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()));
        phoneRow->addWidget(phone, 1);
        texts->addLayout(phoneRow);
    }
    row->addLayout(texts, 1);
    if (customer.openingBalance > 0) {
        auto *badge = plainLabel(formatRupeeUngrouped(customer.openingBalance), tile);
        badge->setObjectName(QStringLiteral("customerBalanceBadge"));
        badge->setStyleSheet(
            QStringLiteral("background: #fff3e0; color: %1; border-radius: 6px; padding: 2px 6px;"
                           " font-size: 11px; font-weight: 700;")
                .arg(theme::warning.name()));
        row->addWidget(partyBadge(badge), 0, Qt::AlignVCenter);
    }
    auto *edit = partyIconButton(LineIcon::Document, theme::primary, QStringLiteral("Edit"),
                                 QStringLiteral("editCustomerButton"), tile);
    connect(edit, &QToolButton::clicked, this, [this, customer] { editCustomer(customer); });
    row->addWidget(edit);
    auto *remove = partyIconButton(LineIcon::Delete, theme::error, QStringLiteral("Delete"),
                                   QStringLiteral("deleteCustomerButton"), tile);
    connect(remove, &QToolButton::clicked, this, [this, customer] { confirmDeleteCustomer(customer); });
    row->addWidget(remove);
    return tile;
}

void CustomerScreen::renderConsole()
{
    _consoleRedraws->ran();
    if (_selectedTab != customertab::retail && _selectedTab != customertab::distributor)
        return;
    const CustomerConsoleFields &fields = _console->fields();
    const bool changed = !_drawnConsole || _drawnConsoleTab != _selectedTab
                         || _drawnConsole->customerId != fields.customerId
                         || _drawnConsole->customer != fields.customer
                         || _drawnConsole->selectedLedger() != fields.selectedLedger();
    if (changed) {
        if (_consoleView) {
            _rightPane->removeWidget(_consoleView);
            _consoleView->hide();
            _consoleView->deleteLater();
            _consoleView.clear();
        }
        const std::optional<CustomerModel> customer = customerForPane(fields, _selectedTab);
        if (customer) {
            _consoleView = buildDetailConsole(*customer, fields.selectedLedger());
            _rightPane->addWidget(_consoleView);
            _rightPane->setCurrentWidget(_consoleView);
        } else {
            _rightPane->setCurrentWidget(_placeholder);
        }
    }
    if (auto *console = qobject_cast<CustomerConsole *>(_consoleView.data()))
        console->setSubmitting(fields.isSubmitting);
    _drawnConsole = fields;
    _drawnConsoleTab = _selectedTab;
}

QWidget *CustomerScreen::buildDetailConsole(const CustomerModel &customer, const std::optional<LedgerData> &ledger)
{
    auto *console = new CustomerConsole(customer, ledger, _rightPane);
    // Each action keeps what this drawing showed: a redraw in between changes nothing of
    // an action already asked for.
    const QList<LedgerTimelineItem> pending = pendingInvoices(ledger);
    QList<LedgerTimelineItem> invoices;
    if (ledger) {
        for (const LedgerTimelineItem &entry : ledger->timeline) {
            if (entry.isInvoice())
                invoices.append(entry);
        }
    }
    const std::optional<CustomerModel> selected = _console->fields().customer;
    connect(console, &CustomerConsole::creditLimitRequested, this, [this, customer] { askCreditLimit(customer); });
    connect(console, &CustomerConsole::recordPaymentRequested, this,
            [this, customer, pending] { askPayment(customer, pending); });
    connect(console, &CustomerConsole::allInvoicesRequested, this,
            [this, customer, invoices] { showAllInvoices(customer, invoices); });
    connect(console, &CustomerConsole::invoiceReprintRequested, this,
            [this](const LedgerTimelineItem &entry) { showReprint(entry.id); });
    connect(console, &CustomerConsole::receiptRequested, this,
            [this, selected](const LedgerTimelineItem &entry) {
                showPaymentReceiptDialog(this, paymentReceiptFor(entry, selected));
            });
    return console;
}

QCoro::Task<void> CustomerScreen::askCreditLimit(CustomerModel customer)
{
    QPointer<CustomerScreen> self(this);
    // The customer's own limit, not the ledger's copy of it.
    const std::optional<double> limit = co_await showCreditLimitDialog(this, customer.creditLimit);
    if (!self || !limit)
        co_return;
    _console->updateCreditLimit(customer.id, *limit);
}

QCoro::Task<void> CustomerScreen::askPayment(CustomerModel customer, QList<LedgerTimelineItem> pending)
{
    // Sent from the dialog, which stays open on a failure: trying again there is the same
    // payment under the same key, never a second one.
    const std::shared_ptr<CustomerConsoleState> console = _console;
    const qint64 customerId = customer.id;
    co_await showRecordPaymentDialog(this, std::move(pending), [console, customerId](CustomerPayment payment) {
        return console->recordPayment(customerId, std::move(payment.map), std::move(payment.description));
    });
}

QCoro::Task<void> CustomerScreen::showReprint(qint64 invoiceId)
{
    QPointer<CustomerScreen> self(this);
    QPointer<InvoiceWaitingDialog> waiting = InvoiceWaitingDialog::showOver(this);
    const std::shared_ptr<CustomerConsoleState> console = _console;
    std::shared_ptr<SalesReceiptPreviewOpener> opener = _container.readShared(salesReceiptPreviewOpenerProvider);
    SalesReceiptPreviewFields fields;
    try {
        fields = co_await console->reprintInvoice(invoiceId);
    } catch (...) {
        if (self) {
            if (waiting)
                waiting->finish();
            NoticeBar::show(
                this, partyErrorText(QStringLiteral("Failed to load invoice details"), std::current_exception()),
                NoticeKind::Error);
        }
        co_return;
    }
    // Esc on the wait cancels the reprint.
    if (!self || !waiting)
        co_return;
    waiting->finish();
    co_await opener->open(this, std::move(fields));
}

QCoro::Task<void> CustomerScreen::showAllInvoices(CustomerModel customer, QList<LedgerTimelineItem> invoices)
{
    QPointer<CustomerScreen> self(this);
    QPointer<InvoiceWaitingDialog> waiting = InvoiceWaitingDialog::showOver(this);
    const std::shared_ptr<CustomerConsoleState> console = _console;
    std::shared_ptr<CombinedInvoicesPreviewOpener> opener =
        _container.readShared(combinedInvoicesPreviewOpenerProvider);
    std::optional<QByteArray> pdf;
    try {
        // A page left meanwhile, or Esc on the wait, asks for no more.
        pdf = co_await console->compileAllInvoices(customer, std::move(invoices),
                                                   [self, waiting] { return self && waiting; });
    } catch (...) {
        if (self) {
            if (waiting)
                waiting->finish();
            NoticeBar::show(
                this, partyErrorText(QStringLiteral("Failed to compile all bills"), std::current_exception()),
                NoticeKind::Error);
        }
        co_return;
    }
    if (!self)
        co_return;
    if (waiting)
        waiting->finish();
    if (!pdf)
        co_return;
    // The proprietor's name, not the shop's.
    opener->open(this, std::move(*pdf), customer.name);
}

QCoro::Task<void> CustomerScreen::addCustomer()
{
    QPointer<CustomerScreen> self(this);
    const QString type =
        _selectedTab == customertab::retail ? QStringLiteral("retail") : QStringLiteral("wholesale");
    const std::optional<QJsonObject> map = co_await showAddCustomerDialog(this, type);
    if (!self || !map)
        co_return;
    _list->createCustomer(*map);
}

QCoro::Task<void> CustomerScreen::editCustomer(CustomerModel customer)
{
    QPointer<CustomerScreen> self(this);
    std::optional<QJsonObject> map = co_await showAddCustomerDialog(this, customer.customerType, customer);
    if (!self || !map)
        co_return;
    const qint64 id = map->value(QStringLiteral("__id")).toInteger();
    map->remove(QStringLiteral("__id"));
    try {
        co_await _list->updateCustomer(id, *map);
    } catch (...) {
        // Already the state's error, which the result dialog shows.
    }
}

QCoro::Task<void> CustomerScreen::confirmDeleteCustomer(CustomerModel customer)
{
    QPointer<CustomerScreen> self(this);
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
