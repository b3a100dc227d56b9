/*
 * Builds the main window's page table once, in sidebar order, and answers lookups by index. Each
 * entry supplies a builder taking the signed-in session, plus optional visit, refresh and
 * markStale hooks that reach into the session's states and provider container; an entry without a
 * hook leaves it empty. The billing entry's name depends on the business type through billingFor.
 * buildPages asserts that each entry's index equals its position, so the shellpage constants and
 * the order of the appends must stay in step.
 */
#include "features/session/page_registry.h"

#include "base/app_error.h"
#include "base/debug_log.h"
#include "features/counters/billing_page.h"
#include "features/counters/reopened_bills.h"
#include "features/customers/customer_screen.h"
#include "features/dashboard/dashboard_page.h"
#include "features/dashboard/dashboard_summary_loader.h"
#include "features/invoice_history/invoice_history_screen.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/medicine_stock/medicine_stock_page.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "features/online_orders/online_orders_screen.h"
#include "features/partner_orders/partner_orders_page.h"
#include "features/printers/printer_setup_screen.h"
#include "features/purchase/purchase_entry_page.h"
#include "features/purchase_returns/purchase_returns_screen.h"
#include "features/reports/reports_screen.h"
#include "features/session/shell_state.h"
#include "features/session/signed_in_session.h"
#include "features/settings/settings_screen.h"
#include "shared/session/page_index.h"

namespace tessaro {

namespace {

// The medicine list reports a failed reload itself; a failure here is only logged.
QCoro::Task<void> refreshMedicineList(ProviderContainer &container)
{
    const std::shared_ptr<MedicineListNotifier> list = container.readShared(medicineListProvider);
    // The failure is held and logged, never rethrown, so the caller's refresh completes even when
    // the reload fails.
    std::exception_ptr failure;
    try {
        co_await list->refresh();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        debugLine(QStringLiteral("Refresh failed: ") + currentExceptionText(failure));
}

// The billing entry is named after the counters the business has.
ShellNavItem billingFor(const ShellNavItem &nav, const std::optional<QString> &businessType)
{
    ShellNavItem item = nav;
    // An absent business type compares unequal to both strings, so it and any other type, such as
    // "retail", keep the entry as given: "Sales POS".
    if (businessType == QStringLiteral("distributor")) {
        item.label = QStringLiteral("Wholesale Billing");
        item.subtitle = QStringLiteral("Distributor invoice entry");
    } else if (businessType == QStringLiteral("both")) {
        item.label = QStringLiteral("Billing");
        item.subtitle = QStringLiteral("Retail & Wholesale billing");
    }
    return item;
}

QList<PageEntry> buildPages()
{
    QList<PageEntry> pages;
    // Each append's position must equal its `.index`; the check at the end enforces this.
    pages.append({
        .index = shellpage::dashboard,
        .nav = {QStringLiteral("Dashboard"), QStringLiteral("Sales overview & alerts"), LineIcon::Dashboard,
                true},
        .kept = true,
        .build = [](SignedInSession &session) -> QWidget * { return new DashboardPage(session.container()); },
        .refresh = [](SignedInSession &session) -> QCoro::Task<void> {
            // Marks the pages stale first, then reloads the medicine list, whose failure is only
            // logged.
            session.markPagesStale();
            co_await refreshMedicineList(session.container());
        },
        // The figures are kept between visits: a page not on show loads them on its
        // next one rather than now, for nobody.
        .markStale =
            [](SignedInSession &session, bool onShow) {
                // On show, invalidating the provider reloads the summary now; otherwise
                // reloadOnNextLoad defers the load to the next visit.
                if (onShow)
                    session.container().invalidate(dashboardSummaryProvider);
                else
                    session.container().read(dashboardSummaryProvider).reloadOnNextLoad();
            },
    });
    // Kept and drawn without the common header; every tap on its entry opens the medicine stock
    // state again.
    pages.append({
        .index = shellpage::medicineStock,
        .nav = {QStringLiteral("Medicine Stock"), QStringLiteral("Inventory, batches & expiry"),
                LineIcon::Medication, false},
        .kept = true,
        .build = [](SignedInSession &session) -> QWidget * {
            // The page works on the session's medicine stock state, so what it holds outlives the
            // widget.
            return new MedicineStockPage(session.medicineStock());
        },
        .visit = [](SignedInSession &session) { session.medicineStock().open(); },
        .refresh = [](SignedInSession &session) -> QCoro::Task<void> {
            co_await refreshMedicineList(session.container());
        },
    });
    pages.append({
        .index = shellpage::purchaseEntry,
        .nav = {QStringLiteral("Purchase Entry"), QStringLiteral("Supplier goods inward"),
                LineIcon::AddToCart, true},
        .kept = true,
        .build = [](SignedInSession &session) -> QWidget * {
            // Built on the session's purchase entry state; its refresh reloads only the suppliers
            // and layout lookups.
            return new PurchaseEntryPage(session.purchaseEntry());
        },
        .refresh = [](SignedInSession &session) -> QCoro::Task<void> {
            co_await session.shellState().lookups().reloadSuppliersAndLayout();
        },
    });
    pages.append({
        .index = shellpage::billing,
        .nav = {QStringLiteral("Sales POS"), QStringLiteral("Fast billing counter"), LineIcon::PointOfSale,
                false},
        .navFor = billingFor,
        .kept = true,
        .build = [](SignedInSession &session) -> QWidget * {
            // The counters, bill standing and reopened bills come from the session, so a bill in
            // progress lives outside this widget.
            return new BillingPage(session.container(), session.retailCounter(), session.wholesaleCounter(),
                                   session.billStanding(), session.reopenedBills());
        },
        // The counters pick from the lookups: fresh ones on every visit.
        .visit = [](SignedInSession &session) { session.shellState().lookups().load(); },
        .refresh = [](SignedInSession &session) -> QCoro::Task<void> {
            // Refresh reloads only today's invoice count; the lookups are reloaded by each visit
            // instead.
            co_await session.shellState().lookups().reloadTodayInvoiceCount();
        },
    });
    pages.append({
        .index = shellpage::invoices,
        .nav = {QStringLiteral("Invoices"), QStringLiteral("Billing queue & sync"), LineIcon::LongReceipt,
                true},
        .build = [](SignedInSession &session) -> QWidget * {
            // Not kept: built anew on each visit and released when it leaves, with no visit,
            // refresh or markStale hook, so "Refresh Screen" leaves it as loaded.
            return new InvoiceHistoryScreen(session.container());
        },
    });
    pages.append({
        .index = shellpage::customers,
        .nav = {QStringLiteral("Customers"), QStringLiteral("Ledger & credit limits"), LineIcon::People,
                true},
        .build = [](SignedInSession &session) -> QWidget * {
            return new CustomerScreen(session.container());
        },
    });
    pages.append({
        .index = shellpage::printers,
        .nav = {QStringLiteral("Printers"), QStringLiteral("Thermal & A4 setup"), LineIcon::Printer, true},
        .build = [](SignedInSession &session) -> QWidget * {
            return new PrinterSetupScreen(session.container());
        },
    });
    pages.append({
        .index = shellpage::reports,
        .nav = {QStringLiteral("Reports"), QStringLiteral("Sales, GST & stock"), LineIcon::Analytics, true},
        .build = [](SignedInSession &session) -> QWidget * { return new ReportsScreen(session.container()); },
        // The page reloads its report on every visit; the dashboard's figures wait for
        // their next one.
        .refresh = [](SignedInSession &session) -> QCoro::Task<void> {
            // Only marks the pages stale; nothing is awaited here.
            session.markPagesStale();
            // Makes the lambda a coroutine, so it returns a Task<void> like the other refresh
            // hooks.
            co_return;
        },
    });
    pages.append({
        .index = shellpage::b2bOrders,
        .nav = {QStringLiteral("B2B Smart Orders"), QStringLiteral("Distributor B2B network"),
                LineIcon::SwapArrows, true},
        .kept = true,
        .build = [](SignedInSession &session) -> QWidget * {
            // Kept, built on the session's partner orders state, with no visit or refresh hook.
            return new PartnerOrdersPage(session.partnerOrders());
        },
    });
    pages.append({
        .index = shellpage::purchaseReturns,
        .nav = {QStringLiteral("Purchase Returns"), QStringLiteral("Supplier return notes"),
                LineIcon::AssignmentReturn, true},
        .build = [](SignedInSession &session) -> QWidget * {
            return new PurchaseReturnsScreen(session.container());
        },
    });
    pages.append({
        .index = shellpage::onlineOrders,
        .nav = {QStringLiteral("Online Orders"), QStringLiteral("External app orders queue"),
                LineIcon::ShoppingBag, true},
        .build = [](SignedInSession &session) -> QWidget * {
            return new OnlineOrdersScreen(session.container());
        },
    });
    pages.append({
        .index = shellpage::settings,
        .nav = {QStringLiteral("Settings"), QStringLiteral("Company & roles"), LineIcon::Settings, true},
        .build = [](SignedInSession &session) -> QWidget * {
            // The last entry, which `at` also returns for any index out of range.
            return new SettingsScreen(session.container());
        },
    });
    // Q_ASSERT checks only in debug builds; a mismatch would make at(index) return the wrong page.
    for (int position = 0; position < pages.size(); ++position)
        Q_ASSERT(pages.at(position).index == position);
    return pages;
}

} // namespace

const QList<PageEntry> &PageRegistry::pages()
{
    // A function-local static: built on the first call and shared by every later one, so the
    // builders run at most once per process.
    static const QList<PageEntry> pages = buildPages();
    return pages;
}

const PageEntry &PageRegistry::at(int index)
{
    const QList<PageEntry> &all = pages();
    // Example: at(-1) and at(pages().size()) both give the settings entry, the last one appended.
    return index >= 0 && index < all.size() ? all.at(index) : all.last();
}

} // namespace tessaro
