#pragma once

#include <optional>

#include <QString>

#include "features/parties/customer_model.h"
#include "features/parties/ledger_data.h"

namespace tessaro {

// What the customer console shows: the customer the list has selected and its ledger.
// The ledger names the customer it was loaded for and is handed out only with that
// customer selected: a reply for A is never shown, or used, while B is selected.
struct CustomerConsoleFields
{
    // The selected customer's id, and its record while the list holds one.
    std::optional<qint64> customerId;
    std::optional<CustomerModel> customer;
    std::optional<LedgerData> ledger;
    std::optional<qint64> ledgerCustomerId;
    // A credit limit or a payment is being booked.
    bool isSubmitting = false;
    std::optional<QString> message;
    std::optional<QString> error;

    // The ledger when it belongs to the selected customer, else none.
    std::optional<LedgerData> selectedLedger() const;
    // The customer a tab listing customers of `type` ("retail", "wholesale") shows: the
    // selected one when it is of that type, else none (the placeholder).
    std::optional<CustomerModel> customerOfType(const QString &type) const;

    bool operator==(const CustomerConsoleFields &) const = default;
};

} // namespace tessaro
