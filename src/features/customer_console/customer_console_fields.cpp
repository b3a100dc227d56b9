#include "features/customer_console/customer_console_fields.h"

namespace tessaro {

std::optional<LedgerData> CustomerConsoleFields::selectedLedger() const
{
    if (!ledger || !customerId || ledgerCustomerId != customerId)
        return std::nullopt;
    return ledger;
}

} // namespace tessaro
