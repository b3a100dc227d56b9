#pragma once

#include <QJsonObject>
#include <QList>

#include "features/parties/supplier_report_summary.h"
#include "features/parties/supplier_transaction_item.h"

namespace tessaro {

// A supplier's purchases and returns for a period: the header with its totals and the
// lines in the server's order.
struct SupplierItemsReport
{
    SupplierReportSummary summary;
    QList<SupplierTransactionItem> transactions;

    // A missing summary gives "Unknown", "N/A" texts and zero totals, missing
    // transactions an empty list; parts of the wrong kind throw TypeError.
    static SupplierItemsReport fromJson(const QJsonObject &json);

    bool operator==(const SupplierItemsReport &) const = default;
};

} // namespace tessaro
