/*
 * Gathers a wholesale buyer's figures from the customer, billing and settings repositories in
 * turn: ledger summary, last invoice, customer record, then the store's GST number. The first
 * three share one failure path that discards everything, while the store's number is optional and
 * a failure to read it leaves the other figures standing.
 */
#include "features/wholesale_counter/wholesale_buyer_figures.h"

#include <algorithm>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "core/state/provider_container.h"
#include "features/billing/billing_repository.h"
#include "features/billing/party_lookup.h"
#include "features/parties/customer_repository.h"
#include "features/settings/settings_repository.h"

namespace tessaro {

QCoro::Task<std::optional<WholesaleBuyerFigures>>
WholesaleBuyerFigures::load(ProviderContainer &container, QList<LookupItem> customers, qint64 customerId)
{
    const auto parties = container.readShared(customerRepositoryProvider);
    const auto billing = container.readShared(billingRepositoryProvider);
    const auto settings = container.readShared(settingsRepositoryProvider);
    WholesaleBuyerFigures figures;
    try {
        figures.summary = (co_await parties->fetchCustomerLedger(customerId)).summary;
        // The invoice lookup searches by the buyer's label from the list; a buyer missing from the
        // list ends in the catch below, like any failed request.
        const auto entry = std::find_if(customers.cbegin(), customers.cend(),
                                        [&](const LookupItem &item) { return item.id == customerId; });
        if (entry == customers.cend())
            throw AppError(QStringLiteral("Customer %1 is not in the customer list").arg(customerId));
        const InvoiceListResult invoices =
            co_await billing->fetchInvoices(1, 1, party_lookup::cleanLabel(entry->name));
        if (!invoices.data.isEmpty())
            figures.lastInvoice = invoices.data.first();
        figures.record = co_await parties->fetchCustomerById(customerId);
    } catch (...) {
        debugLine(QStringLiteral("Failed to load customer details: ")
                  + currentExceptionText(std::current_exception()));
        co_return std::nullopt;
    }
    // The store's own state decides the tax heads; without it the fixed state applies.
    try {
        const QString own = (co_await settings->fetchCompany()).gstNumber;
        // A blank GST number counts as none, the same as a failed read.
        if (!own.trimmed().isEmpty())
            figures.storeGstNumber = own;
    } catch (...) {
        debugLine(QStringLiteral("DEBUG: Store GST number unavailable, GST type by state code 29: ")
                  + currentExceptionText(std::current_exception()));
    }
    co_return figures;
}

} // namespace tessaro
