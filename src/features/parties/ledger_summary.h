#pragma once

#include <QJsonObject>

#include "base/exact_amount.h"

namespace tessaro {

// The totals of a customer's ledger as the server computes them, in rupees.
struct LedgerSummary
{
    ExactAmount openingBalance;
    ExactAmount totalSales;
    ExactAmount totalPaid;
    ExactAmount outstandingBalance;
    ExactAmount creditLimit;
    ExactAmount availableCredit;

    static LedgerSummary fromJson(const QJsonObject &json);

    bool operator==(const LedgerSummary &) const = default;
};

} // namespace tessaro
