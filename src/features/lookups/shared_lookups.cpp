#include "features/lookups/shared_lookups.h"

#include <utility>

#include <QPointer>

#include "base/json_read.h"
#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "core/state/provider_container.h"
#include "features/billing/billing_repository.h"
#include "features/parties/customer_repository.h"
#include "features/settings/settings_repository.h"

namespace tessaro {

SharedLookups::SharedLookups(ProviderContainer &container, QObject *parent)
    : LookupLists(parent)
    , _container(container)
{}

SharedLookups::~SharedLookups() = default;

QCoro::Task<void> SharedLookups::load()
{
    QPointer<SharedLookups> self(this);
    // The repositories stay alive for this load even if the session ends meanwhile.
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
    LookupFields next = _fields;
    if (!branches.isEmpty())
        next.branchId = branches.first().id;
    next.customers = customers;
    next.doctors.clear();
    for (const DoctorModel &doctor : doctors)
        next.doctors.append(LookupItem{doctor.id, doctor.label, std::nullopt});
    if (_supplierLoads.tryApply(supplierTicket))
        next.suppliers = std::move(suppliers);
    // Without the summary the header shows "AUTO-GEN" and no count rather than
    // yesterday's figures.
    if (_invoiceCountLoads.tryApply(countTicket))
        next.todayInvoiceCount = summary ? summary->invoiceCount : 0;
    next.nextInvoiceNumber = summary ? summary->nextInvoiceNumber : std::nullopt;
    // A failed read of the layout or the categories keeps those of the last good load:
    // emptying them would leave the stock page without racks and the purchase lines
    // without categories until the next load.
    if (layout && _layoutLoads.tryApply(layoutTicket))
        next.warehouseLayout = std::move(*layout);
    if (categories)
        next.categories = std::move(*categories);
    const LookupFields previous = std::exchange(_fields, std::move(next));
    emit customersLoaded(_fields.customers);
    tellChanges(previous);
}

QCoro::Task<void> SharedLookups::reloadWarehouseLayout()
{
    QPointer<SharedLookups> self(this);
    const auto settings = _container.readShared(settingsRepositoryProvider);
    const GenerationCounter::Ticket ticket = _layoutLoads.next();
    std::optional<WarehouseLayout> layout;
    try {
        layout = co_await settings->fetchWarehouseLayout();
    } catch (...) {
    }
    if (!self || !layout || !_layoutLoads.tryApply(ticket))
        co_return;
    LookupFields next = _fields;
    next.warehouseLayout = std::move(*layout);
    apply(std::move(next));
}

QCoro::Task<void> SharedLookups::reloadSuppliersAndLayout()
{
    QPointer<SharedLookups> self(this);
    const auto parties = _container.readShared(customerRepositoryProvider);
    const auto settings = _container.readShared(settingsRepositoryProvider);
    const GenerationCounter::Ticket supplierTicket = _supplierLoads.next();
    const GenerationCounter::Ticket layoutTicket = _layoutLoads.next();
    std::optional<QList<SupplierModel>> suppliers;
    std::optional<WarehouseLayout> layout;
    try {
        suppliers = co_await parties->fetchSuppliers();
        layout = co_await settings->fetchWarehouseLayout();
    } catch (...) {
        // Both or nothing; the pages keep what they have.
        layout.reset();
    }
    if (!self || !suppliers || !layout)
        co_return;
    LookupFields next = _fields;
    if (_supplierLoads.tryApply(supplierTicket))
        next.suppliers = std::move(*suppliers);
    if (_layoutLoads.tryApply(layoutTicket))
        next.warehouseLayout = std::move(*layout);
    apply(std::move(next));
}

QCoro::Task<void> SharedLookups::reloadTodayInvoiceCount()
{
    QPointer<SharedLookups> self(this);
    const std::shared_ptr<ApiClient> client = _container.readShared(apiClientProvider);
    const GenerationCounter::Ticket ticket = _invoiceCountLoads.next();
    std::optional<qint64> count;
    try {
        const QString path = QStringLiteral("/billing/today-invoice-count");
        const ApiResponse response = co_await client->get(path);
        count = json::optionalWholeNumber(envelope::body(response.body), QStringLiteral("count")).value_or(0);
    } catch (...) {
        // The header keeps the count it shows.
    }
    if (!self || !count || !_invoiceCountLoads.tryApply(ticket))
        co_return;
    LookupFields next = _fields;
    next.todayInvoiceCount = *count;
    apply(std::move(next));
}

void SharedLookups::setWarehouseLayout(WarehouseLayout layout)
{
    _layoutLoads.tryApply(_layoutLoads.next());
    LookupFields next = _fields;
    next.warehouseLayout = std::move(layout);
    apply(std::move(next));
}

void SharedLookups::replace(LookupFields fields)
{
    apply(std::move(fields));
}

void SharedLookups::apply(LookupFields next)
{
    tellChanges(std::exchange(_fields, std::move(next)));
}

void SharedLookups::tellChanges(const LookupFields &previous)
{
    // Every list is stored before any signal goes, so a page that reads two lists on
    // one signal never sees one old and one new.
    if (previous.branchId != _fields.branchId)
        emit branchChanged();
    if (previous.customers != _fields.customers)
        emit customersChanged();
    if (previous.doctors != _fields.doctors)
        emit doctorsChanged();
    if (previous.suppliers != _fields.suppliers)
        emit suppliersChanged();
    if (previous.todayInvoiceCount != _fields.todayInvoiceCount
        || previous.nextInvoiceNumber != _fields.nextInvoiceNumber)
        emit invoiceSummaryChanged();
    if (previous.warehouseLayout != _fields.warehouseLayout)
        emit warehouseLayoutChanged();
    if (previous.categories != _fields.categories)
        emit categoriesChanged();
}

} // namespace tessaro
