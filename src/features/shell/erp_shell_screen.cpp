/*
 * Builds the signed-in shell: a sidebar, plus a header over a stack of pages, and it also serves
 * the ShellPresenter notices and dialogs. ErpShellScreenState drives it: each changed signal calls
 * render, which retitles the header, sets the margins, and swaps the page only when the selected
 * index moves. Pages that keep their work are built once and held in _keptPages. The others are
 * built on each visit and released by showPage when they leave. The page states are made in the
 * initializer list, each given the shell state's lookups, and the stock state is wired to Purchase
 * Entry afterwards.
 */
#include "features/shell/erp_shell_screen.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "features/counters/billing_page.h"
#include "shared/theme/app_theme.h"
#include "features/customers/customer_screen.h"
#include "features/invoice_history/invoice_history_screen.h"
#include "features/printers/printer_setup_screen.h"
#include "features/online_orders/online_orders_screen.h"
#include "features/purchase_returns/purchase_returns_screen.h"
#include "features/reports/reports_screen.h"
#include "features/settings/settings_screen.h"
#include "features/dashboard/dashboard_page.h"
#include "features/medicine_stock/medicine_stock_page.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "features/partner_orders/partner_orders_page.h"
#include "features/partner_orders/partner_orders_state.h"
#include "features/purchase/purchase_entry_page.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/shell/erp_shell_screen_state.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "features/shell/shell_nav_item.h"
#include "features/shell/shell_placeholder.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/sync_progress_dialog.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/shell_page_header.h"

namespace tessaro {

namespace {

// render gives the billing page the tighter 12px frame margin; every other page gets 20px.
constexpr int billingMargin = 12;
constexpr int pageMargin = 20;

// The kept pages are the contiguous run from dashboard to billing, plus b2bOrders; the test relies
// on those constants being in that order.
bool keepsItsWork(int index)
{
    return (index >= shellpage::dashboard && index <= shellpage::billing) || index == shellpage::b2bOrders;
}

// Names the placeholders after their page, so that the real pages can take the same.
QString pageObjectName(int index)
{
    static const char *const names[] = {
        "dashboardPage", "medicineStockPage",   "purchaseEntryPage", "billingPage",
        "invoicesPage",  "customersPage",       "printersPage",      "reportsPage",
        "b2bOrdersPage", "purchaseReturnsPage", "onlineOrdersPage",  "settingsPage",
    };
    // qBound clamps the index, so an index below zero or past the last nav item reuses the first
    // or last name and never reads outside the array. The array must hold ShellNavItem::count
    // entries.
    return QString::fromLatin1(names[qBound(0, index, ShellNavItem::count - 1)]);
}

// Plain, and any value not listed, falls through to Neutral.
NoticeKind noticeKind(ShellNotice kind)
{
    switch (kind) {
    case ShellNotice::Accent:
        return NoticeKind::Accent;
    case ShellNotice::Success:
        return NoticeKind::Success;
    case ShellNotice::Error:
        return NoticeKind::Error;
    case ShellNotice::Plain:
        break;
    }
    return NoticeKind::Neutral;
}

} // namespace

// Members are initialized in declaration order. The shell state is built first, with this screen
// as its presenter, because every page state takes its lookups.
ErpShellScreen::ErpShellScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _state(std::make_unique<ErpShellScreenState>(container, *this))
    , _partnerOrders(std::make_unique<PartnerOrdersState>(container, _state->lookups))
    , _purchaseEntry(std::make_unique<PurchaseEntryState>(container, _state->lookups, *_state))
    , _retailCounter(std::make_unique<RetailCounterState>(container, _state->lookups, *_state))
    , _wholesaleCounter(std::make_unique<WholesaleCounterState>(container, _state->lookups, *_state))
{
    // The stock state is built here, not in the list, because it needs _purchaseEntry to exist and
    // connects to this screen.
    buildMedicineStockState();
    setObjectName(QStringLiteral("erpShellScreen"));
    setAccessibleName(tr("Main window"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The body is owned by a unique_ptr and also parented to this widget. Being a member, it is
    // destroyed before the QWidget base deletes its children, so it is never deleted twice.
    _body = std::make_unique<QWidget>(this);
    _body->setObjectName(QStringLiteral("shellBody"));
    outer->addWidget(_body.get());

    auto *layout = new QHBoxLayout(_body.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _sidebar = new ShellSidebar(*_state, _body.get());
    layout->addWidget(_sidebar);

    auto *area = new QWidget(_body.get());
    area->setObjectName(QStringLiteral("shellPageArea"));
    area->setAttribute(Qt::WA_StyledBackground);
    area->setStyleSheet(
        QStringLiteral("QWidget#shellPageArea { background: %1; }").arg(theme::background.name()));
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header starts with the dashboard's text; the render call below overwrites it for the
    // selected page.
    const ShellNavItem first = ShellNavItem::at(shellpage::dashboard, std::nullopt);
    _header = new ShellPageHeader(first.label, first.subtitle, area);
    column->addWidget(_header);
    _pageFrame = new QWidget(area);
    _pageFrame->setObjectName(QStringLiteral("shellPageFrame"));
    _pageFrameLayout = new QVBoxLayout(_pageFrame);
    _pages = new QStackedWidget(_pageFrame);
    _pages->setObjectName(QStringLiteral("shellPages"));
    _pageFrameLayout->addWidget(_pages);
    column->addWidget(_pageFrame, 1);
    layout->addWidget(area, 1);

    connect(_state.get(), &ErpShellScreenState::changed, this, &ErpShellScreen::render);
    // _shownIndex starts at -1, so this first render always puts a page on the stack.
    render();
    // start runs after the connection, so every change it emits reaches render.
    _state->start();
}

// The body (pages, sidebar, dialogs) goes before the state by the order of the members;
// coroutines still waiting on the state see it gone when they resume.
ErpShellScreen::~ErpShellScreen() = default;

void ErpShellScreen::buildMedicineStockState()
{
    ErpShellScreenState *shell = _state.get();
    PurchaseEntryState *purchaseEntry = _purchaseEntry.get();
    // A reorder from the stock pane fills Purchase Entry through its own operations.
    PurchaseHandoff purchase;
    // When Purchase Entry refuses to replace its lines, the user gets the saving-refusal notice
    // and the stock pane gets false.
    purchase.startWith = [shell, purchaseEntry](const PurchaseLine &line) {
        if (purchaseEntry->replaceLines({line}))
            return true;
        shell->showNotice(PurchaseEntryState::savingRefusal(), ShellNotice::Error, PageHost::defaultNoticeMs);
        return false;
    };
    purchase.busy = [purchaseEntry] { return purchaseEntry->fields().saving; };
    _medicineStock =
        std::make_unique<MedicineStockState>(_container, shell->lookups, *shell, std::move(purchase));
    // The stock pane's reorder button waits for a purchase being submitted.
    connect(purchaseEntry, &PurchaseEntryState::savingChanged, _medicineStock.get(),
            &MedicineStockState::purchaseMayHaveChanged);
    // Only a tap on the stock page opens it. The lambda's context is _medicineStock, so the
    // connection ends with that state.
    connect(shell, &ErpShellScreenState::pageTapped, _medicineStock.get(), [this](int index) {
        if (index == shellpage::medicineStock)
            _medicineStock->open();
    });
}

QWidget *ErpShellScreen::currentPage() const
{
    return _pages->currentWidget();
}

// For a kept page, operator[] inserts a null entry on first lookup; the page is built and added to
// the stack once, then reused. Any other page is built anew on each call and held in _visitPage,
// which showPage has already cleared.
QWidget *ErpShellScreen::_screenByTab(int index)
{
    if (keepsItsWork(index)) {
        QWidget *&page = _keptPages[index];
        if (!page) {
            page = buildPage(index);
            _pages->addWidget(page);
        }
        return page;
    }
    _visitPage = buildPage(index);
    _pages->addWidget(_visitPage);
    return _visitPage;
}

// Returns an unparented page; _screenByTab adds it to the stack, which adopts it. Indices without
// a case get a placeholder named after their page.
QWidget *ErpShellScreen::buildPage(int index)
{
    QWidget *page = nullptr;
    switch (index) {
    case shellpage::dashboard:
        page = new DashboardPage(_container);
        break;
    case shellpage::medicineStock:
        page = new MedicineStockPage(*_medicineStock);
        break;
    case shellpage::purchaseEntry:
        page = new PurchaseEntryPage(*_purchaseEntry);
        break;
    case shellpage::billing:
        page = new BillingPage(_container, *_retailCounter, *_wholesaleCounter);
        break;
    case shellpage::customers:
        page = new CustomerScreen(_container);
        break;
    case shellpage::b2bOrders:
        page = new PartnerOrdersPage(*_partnerOrders);
        break;
    case shellpage::invoices:
        page = new InvoiceHistoryScreen(_container);
        break;
    case shellpage::printers:
        page = new PrinterSetupScreen(_container);
        break;
    case shellpage::purchaseReturns:
        page = new PurchaseReturnsScreen(_container);
        break;
    case shellpage::reports:
        page = new ReportsScreen(_container);
        break;
    case shellpage::onlineOrders:
        page = new OnlineOrdersScreen(_container);
        break;
    case shellpage::settings:
        page = new SettingsScreen(_container);
        break;
    default: {
        // The pages still to come take these places.
        const ShellNavItem item = ShellNavItem::at(index, std::nullopt);
        page = makeShellPlaceholder(item.icon, item.label, pageObjectName(index));
        break;
    }
    }
    return page;
}

void ErpShellScreen::render()
{
    const int index = _state->frame.selectedIndex;
    // The business type goes to ShellNavItem::at, so the label, subtitle and header visibility can
    // depend on it.
    const ShellNavItem item = ShellNavItem::at(index, _state->session().businessType);
    _header->setVisible(item.showHeader);
    _header->setTitle(item.label);
    _header->setSubtitle(item.subtitle);
    const int margin = index == shellpage::billing ? billingMargin : pageMargin;
    _pageFrameLayout->setContentsMargins(margin, margin, margin, margin);
    // Without this guard, every state change would rebuild a visit page and lose what was typed on
    // it.
    if (index != _shownIndex)
        showPage(index);
}

void ErpShellScreen::showPage(int index)
{
    // A page of its own goes when it leaves the screen, with its timers and loads,
    // whichever page comes next. Later, not at once: the tap that leaves it may come
    // from one of its own controls.
    QPointer<QWidget> leaving = _visitPage;
    // Cleared before _screenByTab, so the new visit page it stores is not taken for the leaving
    // one.
    _visitPage.clear();
    QWidget *page = _screenByTab(index);
    // The new page becomes current before the old one is removed, so the stack never shows
    // anything in between.
    _pages->setCurrentWidget(page);
    // leaving is null when a kept page leaves, or when the visit page is already gone.
    if (leaving) {
        _pages->removeWidget(leaving);
        leaving->hide();
        leaving->deleteLater();
    }
    _shownIndex = index;
}

void ErpShellScreen::showNotice(const QString &text, ShellNotice kind, int durationMs)
{
    NoticeBar::show(this, text, noticeKind(kind), durationMs);
}

QCoro::Task<void> ErpShellScreen::showConnectionRequired()
{
    // Parented to _body, the dialog goes with the body before the states; WA_DeleteOnClose frees
    // it once it is closed.
    auto *dialog = new ShellAlertDialog(
        LineIcon::NetworkOff, theme::error, QStringLiteral("Connection Required"),
        QStringLiteral("An active internet connection is required to sync data with the server. Please check "
                       "your network connection and try again."),
        _body.get());
    dialog->setObjectName(QStringLiteral("connectionRequiredDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addButton(QStringLiteral("OK"), QStringLiteral("connectionRequiredOkButton"), QDialog::Accepted,
                      true);
    // The outcome is not read; the coroutine only waits for the dialog to close.
    co_await awaitDialogOutcome(dialog);
}

QCoro::Task<bool> ErpShellScreen::confirmForceSync()
{
    const QString message =
        QStringList{
            QStringLiteral(
                "This operation clears only locally cached data and downloads fresh data from the server."),
            QString(),
            QStringLiteral("The following data will NOT be deleted:"),
            QStringLiteral("• Sales invoices & billing history"),
            QStringLiteral("• Purchase invoices & return notes"),
            QStringLiteral("• Customer & supplier records"),
            QStringLiteral("• Stock transactions & warehouse layouts"),
            QStringLiteral("• User sessions & configuration settings"),
            QString(),
            QStringLiteral("Continue?"),
        }
            .join(QLatin1Char('\n'));
    auto *dialog = new ShellAlertDialog(LineIcon::CloudSync, theme::primary,
                                        QStringLiteral("Force Sync Data?"), message, _body.get());
    dialog->setObjectName(QStringLiteral("forceSyncConfirmDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("forceSyncCancelButton"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("Force Sync"), QStringLiteral("forceSyncConfirmButton"),
                      QDialog::Accepted, true);
    // Escape, the close button or the screen going away all count as no.
    const int outcome = co_await awaitDialogOutcome(dialog);
    // Only Accepted counts as a yes.
    co_return outcome == QDialog::Accepted;
}

void ErpShellScreen::showSyncProgress()
{
    // At most one progress dialog is open at a time. The QPointer turns null when the dialog
    // deletes itself on close, so a later sync opens a fresh one.
    if (_progress)
        return;
    _progress = new SyncProgressDialog(_body.get());
    _progress->setAttribute(Qt::WA_DeleteOnClose);
    _progress->open();
}

void ErpShellScreen::closeSyncProgress()
{
    // Does nothing when no progress dialog is open.
    if (_progress)
        _progress->finish();
}

} // namespace tessaro
