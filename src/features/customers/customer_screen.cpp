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
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_repository.h"
#include "features/customers/add_customer_dialog.h"
#include "features/customer_console/combined_invoices_preview_opener.h"
#include "features/customer_console/customer_console.h"
#include "features/customer_console/customer_console_logic.h"
#include "features/customer_console/customer_dialogs.h"
#include "features/parties/customer_state_notifier.h"
#include "features/customers/customer_view.h"
#include "features/doctors/doctor_tab.h"
#include "features/parties/party_dialogs.h"
#include "features/parties/party_widgets.h"
#include "features/sales_documents/sales_receipt_preview_opener.h"
#include "features/suppliers/supplier_tab.h"
#include "features/sales_documents/combined_invoices.h"
#include "features/sales_documents/invoice_receipt_lines.h"
#include "features/sales_documents/invoice_reprint.h"
#include "features/settings/settings_repository.h"
#include "shared/printing/pdf_build.h"
#include "shared/widgets/elided_label.h"
#include "shared/theme/app_theme.h"
#include "shared/utils/rupee_format.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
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

} // namespace

CustomerScreen::CustomerScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _notifier(container.readShared(customerStateProvider))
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

    connect(_notifier.get(), &CustomerStateNotifier::changed, this, &CustomerScreen::onStateChanged);
    showTabBody();
    render();
    // After the first frame, as the page's own start: the list it finds may be that of
    // an earlier visit until this load replaces it.
    QTimer::singleShot(0, this, [this] { _notifier->loadCustomers(); });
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
        render();
    });
    _listHolder = pane.list;
    _listLayout = pane.listLayout;
    row->addWidget(pane.pane);

    _rightPane = new QStackedWidget(view);
    _rightPane->setObjectName(QStringLiteral("customerRightPane"));
    _placeholder = new EmptyState(lineIconAsIcon(LineIcon::People, theme::textMuted), QString(),
                                  QStringLiteral("Select or create a customer to manage credit ledger"),
                                  nullptr, _rightPane);
    _placeholder->setObjectName(QStringLiteral("customerPanePlaceholder"));
    _rightPane->addWidget(_placeholder);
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
    render();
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

void CustomerScreen::onStateChanged()
{
    const CustomerState state = _notifier->state();
    render();
    QPointer<CustomerScreen> self(this);
    if (state.message && !state.message->isEmpty()) {
        showPartyResult(this, *state.message, false);
        _notifier->clearMessages();
    }
    if (!self)
        return;
    if (state.error && !state.error->isEmpty()) {
        showPartyResult(this, *state.error, true);
        _notifier->clearMessages();
    }
}

void CustomerScreen::render()
{
    const CustomerState &state = _notifier->state();
    _loading->setVisible(state.isLoading);
    if (_selectedTab != customertab::retail && _selectedTab != customertab::distributor)
        return;
    const bool listChanged = !_drawnState || _drawnState->customers != state.customers
                             || _drawnState->selectedCustomerId != state.selectedCustomerId
                             || _drawnTab != _selectedTab || _drawnSearch != _searchText;
    const bool paneChanged = listChanged || _drawnState->selectedLedger() != state.selectedLedger();
    if (listChanged)
        renderCustomerList(state);
    if (paneChanged)
        renderRightPane(state);
    if (auto *console = qobject_cast<CustomerConsole *>(_console.data()))
        console->setSubmitting(state.isSubmitting);
    _drawnState = state;
    _drawnTab = _selectedTab;
    _drawnSearch = _searchText;
}

void CustomerScreen::renderCustomerList(const CustomerState &state)
{
    while (QLayoutItem *item = _listLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QList<CustomerModel> shown = filterCustomers(state.customers, _selectedTab, _searchText);
    if (shown.isEmpty()) {
        auto *empty = new EmptyState(lineIconAsIcon(LineIcon::People, theme::textMuted), QString(),
                                     QStringLiteral("No customers found"), nullptr, _listHolder);
        empty->setObjectName(QStringLiteral("noCustomersFound"));
        _listLayout->addWidget(empty, 1);
        return;
    }
    for (const CustomerModel &customer : shown)
        _listLayout->addWidget(buildTile(customer, state.selectedCustomerId == customer.id));
    _listLayout->addStretch(1);
}

QWidget *CustomerScreen::buildTile(const CustomerModel &customer, bool selected)
{
    const qint64 id = customer.id;
    QPointer<CustomerScreen> self(this);
    auto *tile = new PartyRow(
        [self, id] {
            if (self)
                self->_notifier->selectCustomer(id);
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
    connect(edit, &QToolButton::clicked, this, [this, customer] { _showEditCustomerDialog(customer); });
    row->addWidget(edit);
    auto *remove = partyIconButton(LineIcon::Delete, theme::error, QStringLiteral("Delete"),
                                   QStringLiteral("deleteCustomerButton"), tile);
    connect(remove, &QToolButton::clicked, this, [this, customer] { _confirmDeleteCustomer(customer); });
    row->addWidget(remove);
    return tile;
}

void CustomerScreen::renderRightPane(const CustomerState &state)
{
    if (_console) {
        _rightPane->removeWidget(_console);
        _console->hide();
        _console->deleteLater();
        _console.clear();
    }
    const std::optional<CustomerModel> customer = customerForPane(state, _selectedTab);
    if (!customer) {
        _rightPane->setCurrentWidget(_placeholder);
        return;
    }
    _console = _buildDetailConsole(*customer, state.selectedLedger());
    _rightPane->addWidget(_console);
    _rightPane->setCurrentWidget(_console);
}

QWidget *CustomerScreen::_buildDetailConsole(const CustomerModel &customer,
                                             const std::optional<LedgerData> &ledger)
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
    const std::optional<CustomerModel> selected = _notifier->state().selectedCustomer();
    connect(console, &CustomerConsole::creditLimitRequested, this,
            [this, customer] { _updateCreditLimit(customer); });
    connect(console, &CustomerConsole::recordPaymentRequested, this,
            [this, customer, pending] { _recordPayment(customer, pending); });
    connect(console, &CustomerConsole::allInvoicesRequested, this,
            [this, customer, invoices] { _compileAllInvoices(customer, invoices); });
    connect(console, &CustomerConsole::invoiceReprintRequested, this,
            [this](const LedgerTimelineItem &entry) { _reprintInvoice(entry.id); });
    connect(console, &CustomerConsole::receiptRequested, this,
            [this, selected](const LedgerTimelineItem &entry) {
                showPaymentReceiptDialog(this, paymentReceiptFor(entry, selected));
            });
    return console;
}

QCoro::Task<void> CustomerScreen::_updateCreditLimit(CustomerModel customer)
{
    QPointer<CustomerScreen> self(this);
    // The customer's own limit, not the ledger's copy of it.
    const std::optional<double> limit = co_await showCreditLimitDialog(this, customer.creditLimit);
    if (!self || !limit)
        co_return;
    _notifier->updateCreditLimit(customer.id, *limit);
}

QCoro::Task<void> CustomerScreen::_recordPayment(CustomerModel customer, QList<LedgerTimelineItem> pending)
{
    // Sent from the dialog, which stays open on a failure: trying again there is the same
    // payment under the same key, never a second one.
    const std::shared_ptr<CustomerStateNotifier> notifier = _notifier;
    const qint64 customerId = customer.id;
    co_await showRecordPaymentDialog(this, std::move(pending),
                                     [notifier, customerId](CustomerPayment payment) {
                                         return notifier->recordPayment(customerId, std::move(payment.map),
                                                                        std::move(payment.description));
                                     });
}

QCoro::Task<void> CustomerScreen::_reprintInvoice(qint64 invoiceId)
{
    QPointer<CustomerScreen> self(this);
    QPointer<InvoiceWaitingDialog> waiting = InvoiceWaitingDialog::showOver(this);
    std::shared_ptr<BillingRepository> billing = _container.readShared(billingRepositoryProvider);
    std::shared_ptr<SalesReceiptPreviewOpener> opener =
        _container.readShared(salesReceiptPreviewOpenerProvider);
    SalesReceiptPreviewFields fields;
    try {
        const QJsonObject details = co_await billing->fetchInvoiceDetails(invoiceId);
        // Esc on the wait cancels the reprint.
        if (!self || !waiting)
            co_return;
        waiting->finish();
        const QString businessType =
            _container.read(authStateProvider).state().businessType.value_or(QString());
        fields = reprintPreviewFields(invoiceId, details, businessType);
    } catch (...) {
        if (self) {
            if (waiting)
                waiting->finish();
            NoticeBar::show(
                this,
                partyErrorText(QStringLiteral("Failed to load invoice details"), std::current_exception()),
                NoticeKind::Error);
        }
        co_return;
    }
    co_await opener->open(this, std::move(fields));
}

QCoro::Task<void> CustomerScreen::_compileAllInvoices(CustomerModel customer,
                                                      QList<LedgerTimelineItem> invoices)
{
    QPointer<CustomerScreen> self(this);
    QPointer<InvoiceWaitingDialog> waiting = InvoiceWaitingDialog::showOver(this);
    std::shared_ptr<BillingRepository> billing = _container.readShared(billingRepositoryProvider);
    std::shared_ptr<SettingsRepository> settings = _container.readShared(settingsRepositoryProvider);
    std::shared_ptr<CombinedInvoicesPreviewOpener> opener =
        _container.readShared(combinedInvoicesPreviewOpenerProvider);
    const QString businessType = _container.read(authStateProvider).state().businessType.value_or(QString());
    QByteArray pdf;
    try {
        const CompanyProfile company = co_await settings->fetchCompany();
        if (!self || !waiting)
            co_return;
        QList<sales_documents::CombinedInvoice> pages;
        // One after the other, never in parallel; a page left meanwhile asks for no more.
        for (const LedgerTimelineItem &entry : invoices) {
            const QJsonObject details = co_await billing->fetchInvoiceDetails(entry.id);
            // A page left meanwhile, or Esc on the wait, asks for no more.
            if (!self || !waiting)
                co_return;
            pages.append(
                combinedInvoiceFor(entry, details, receiptLinesFromInvoiceItems(details, businessType)));
        }
        if (pages.isEmpty()) {
            if (waiting)
                waiting->finish();
            co_return;
        }
        // Made off the UI thread while the wait still shows: a year of bills is many pages.
        pdf = co_await buildPdfOffUiThread(
            _pdfBuilds, [parties = combinedParties(company, customer), pages = std::move(pages)] {
                return sales_documents::buildCombinedWholesaleInvoicesPdf(parties, pages);
            });
        if (!self || !waiting)
            co_return;
        waiting->finish();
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
    // The proprietor's name, not the shop's.
    opener->open(this, std::move(pdf), customer.name);
}

QCoro::Task<void> CustomerScreen::addCustomer()
{
    QPointer<CustomerScreen> self(this);
    const QString type =
        _selectedTab == customertab::retail ? QStringLiteral("retail") : QStringLiteral("wholesale");
    const std::optional<QJsonObject> map = co_await showAddCustomerDialog(this, type);
    if (!self || !map)
        co_return;
    _notifier->createCustomer(*map);
}

QCoro::Task<void> CustomerScreen::_showEditCustomerDialog(CustomerModel customer)
{
    QPointer<CustomerScreen> self(this);
    std::optional<QJsonObject> map = co_await showAddCustomerDialog(this, customer.customerType, customer);
    if (!self || !map)
        co_return;
    const qint64 id = map->value(QStringLiteral("__id")).toInteger();
    map->remove(QStringLiteral("__id"));
    try {
        co_await _notifier->updateCustomer(id, *map);
    } catch (...) {
        // Already the state's error, which the result dialog shows.
    }
}

QCoro::Task<void> CustomerScreen::_confirmDeleteCustomer(CustomerModel customer)
{
    QPointer<CustomerScreen> self(this);
    const bool confirmed =
        co_await confirmPartyDeletion(this, QStringLiteral("Delete Customer"), customer.name);
    if (!self || !confirmed)
        co_return;
    try {
        co_await _notifier->deleteCustomer(customer.id);
    } catch (...) {
        // Already the state's error, which the result dialog shows.
    }
}

} // namespace tessaro
