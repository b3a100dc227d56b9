#pragma once

#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// The header and totals of a supplier's items report. The contact texts print as they
// are, so a missing one reads "N/A" rather than none.
struct SupplierReportSummary
{
    QString supplierName = QStringLiteral("Unknown");
    QString phone = QStringLiteral("N/A");
    QString gstNumber = QStringLiteral("N/A");
    QString email = QStringLiteral("N/A");
    QString address = QStringLiteral("N/A");
    // Rupees.
    ExactAmount totalPurchaseValue;
    ExactAmount totalReturnValue;
    ExactAmount netPurchaseValue;
    ExactAmount outstandingBalance;

    // Throws TypeError when a key holds a value of the wrong kind.
    static SupplierReportSummary fromJson(const QJsonObject &json);

    bool operator==(const SupplierReportSummary &) const = default;
};

} // namespace tessaro
