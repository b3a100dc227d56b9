// The lookups of the shell state: the pick lists that the billing counters, the
// purchase entry and the stock page share, loaded in one pass.

#include <algorithm>

#include <QPointer>

#include "features/billing/billing_repository.h"
#include "features/billing/party_lookup.h"
#include "features/parties/customer_repository.h"
#include "features/settings/settings_repository.h"
#include "features/shell/erp_shell_screen_state.h"

namespace tessaro {

QCoro::Task<void> ErpShellScreenState::loadPosLookups()
{
    QPointer<ErpShellScreenState> self(this);
    // The repositories stay alive for this load even if the shell goes meanwhile.
    const auto billingRepository = _container.readShared(billingRepositoryProvider);
    const auto parties = _container.readShared(customerRepositoryProvider);
    const auto settings = _container.readShared(settingsRepositoryProvider);
    const GenerationCounter::Ticket ticket = _lookupLoads.next();
    const GenerationCounter::Ticket supplierTicket = _supplierLoads.next();
    const GenerationCounter::Ticket layoutTicket = _layoutLoads.next();
    const GenerationCounter::Ticket countTicket = _invoiceCountLoads.next();

    // Without branches, doctors or suppliers the counters cannot sell properly: the
    // whole load ends and the lists of the last load that got through stay.
    QList<LookupItem> branches;
    QList<LookupItem> customers;
    QList<DoctorModel> doctors;
    QList<SupplierModel> suppliers;
    bool listsLoaded = false;
    try {
        branches = co_await billingRepository->fetchBranches();
        customers = co_await billingRepository->fetchCustomers();
        doctors = co_await billingRepository->fetchDoctors();
        suppliers = co_await parties->fetchSuppliers();
        listsLoaded = true;
    } catch (...) {
    }
    if (!listsLoaded)
        co_return;

    std::optional<InvoiceSummary> summary;
    try {
        summary = co_await billingRepository->fetchInvoiceSummary();
    } catch (...) {
    }
    std::optional<WarehouseLayout> layout;
    try {
        layout = co_await settings->fetchWarehouseLayout();
    } catch (...) {
    }
    std::optional<QStringList> categories;
    try {
        categories = co_await settings->fetchCategories();
    } catch (...) {
    }

    // A load whose lists are older than those stored stores nothing; a later load that
    // failed stored nothing, so this one's lists are the newest there are.
    if (!self || !_lookupLoads.tryApply(ticket))
        co_return;
    if (!branches.isEmpty())
        lookups.branchId = branches.first().id;
    lookups.customers = customers;
    lookups.doctors.clear();
    for (const DoctorModel &doctor : doctors)
        lookups.doctors.append(LookupItem{doctor.id, doctor.label, std::nullopt});
    if (_supplierLoads.tryApply(supplierTicket))
        lookups.suppliers = std::move(suppliers);
    // Without the summary the header shows "AUTO-GEN" and no count rather than
    // yesterday's figures.
    if (_invoiceCountLoads.tryApply(countTicket))
        lookups.todayInvoiceCount = summary ? summary->invoiceCount : 0;
    lookups.nextInvoiceNumber = summary ? summary->nextInvoiceNumber : std::nullopt;
    // A failed read of the layout or the categories keeps those of the last good load:
    // emptying them would leave the stock page without racks and the purchase lines
    // without categories until the next load.
    if (layout && _layoutLoads.tryApply(layoutTicket))
        lookups.warehouseLayout = std::move(*layout);
    if (categories)
        lookups.categories = std::move(*categories);
    applyWalkInPatient(customers);
    rebuild();
}

void ErpShellScreenState::applyWalkInPatient(const QList<LookupItem> &customers)
{
    if (customers.isEmpty())
        return;
    QList<LookupItem> retailCustomers;
    for (const LookupItem &customer : customers) {
        if (customer.customerType == QStringLiteral("retail"))
            retailCustomers.append(customer);
    }
    const QList<LookupItem> &candidates = retailCustomers.isEmpty() ? customers : retailCustomers;
    const std::optional<LookupItem> walkIn = party_lookup::walkInCustomer(candidates);
    if (!walkIn) {
        retail.patientId.reset();
        retail.patientText.clear();
        return;
    }
    retail.patientId = walkIn->id;
    // The label without its phone part: "Walk-in Customer (98450…)" gives the name.
    retail.patientText = party_lookup::cleanLabel(walkIn->name);
}

QCoro::Task<void> ErpShellScreenState::reloadWarehouseLayout()
{
    QPointer<ErpShellScreenState> self(this);
    const auto settings = _container.readShared(settingsRepositoryProvider);
    const GenerationCounter::Ticket ticket = _layoutLoads.next();
    std::optional<WarehouseLayout> layout;
    try {
        layout = co_await settings->fetchWarehouseLayout();
    } catch (...) {
    }
    if (!self || !layout || !_layoutLoads.tryApply(ticket))
        co_return;
    lookups.warehouseLayout = std::move(*layout);
    rebuild();
}

} // namespace tessaro
