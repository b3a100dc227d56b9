#pragma once

#include <QJsonObject>

namespace tessaro {

// The totals of a customer's ledger as the server computes them, in rupees.
struct LedgerSummary
{
    double openingBalance = 0;
    double totalSales = 0;
    double totalPaid = 0;
    double outstandingBalance = 0;
    double creditLimit = 0;
    double availableCredit = 0;

    static LedgerSummary fromJson(const QJsonObject &json);

    bool operator==(const LedgerSummary &) const = default;
};

} // namespace tessaro
