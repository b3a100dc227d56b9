/*
 * Hands out the console's loaded customer and ledger only while they match the selected customer,
 * so stale data never reaches the pane.
 */
#include "features/customer_console/customer_console_fields.h"

namespace tessaro {

std::optional<LedgerData> CustomerConsoleFields::selectedLedger() const
{
    // A ledger loaded for another customer gives none.
    if (!ledger || !customerId || ledgerCustomerId != customerId)
        return std::nullopt;
    return ledger;
}

std::optional<CustomerModel> CustomerConsoleFields::customerOfType(const QString &type) const
{
    if (!customerId || !customer || customer->customerType != type)
        return std::nullopt;
    return customer;
}

} // namespace tessaro
