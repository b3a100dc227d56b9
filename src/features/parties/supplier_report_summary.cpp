/*
 * Reads the header and totals of a supplier's items report, putting a printable default into each
 * contact text the reply leaves out.
 */
#include "features/parties/supplier_report_summary.h"

#include "base/party_json.h"

namespace tessaro {

SupplierReportSummary SupplierReportSummary::fromJson(const QJsonObject &json)
{
    // One "N/A" serves every contact text, so a phone, email, address or GST number left out of
    // the reply prints the same way; only the supplier's name falls back to "Unknown".
    const QString notGiven = QStringLiteral("N/A");
    SupplierReportSummary summary;
    summary.supplierName = party::text(json, QStringLiteral("supplierName"), QStringLiteral("Unknown"));
    summary.phone = party::text(json, QStringLiteral("phone"), notGiven);
    // The report's server sends "gstNumber" only; no snake_case spelling is read here.
    summary.gstNumber = party::text(json, QStringLiteral("gstNumber"), notGiven);
    summary.email = party::text(json, QStringLiteral("email"), notGiven);
    summary.address = party::text(json, QStringLiteral("address"), notGiven);
    // The four totals are read separately; netPurchaseValue is taken as the server sends it and is
    // not worked out from the purchase and return values.
    summary.totalPurchaseValue = party::exactAmount(json, QStringLiteral("totalPurchaseValue"));
    summary.totalReturnValue = party::exactAmount(json, QStringLiteral("totalReturnValue"));
    summary.netPurchaseValue = party::exactAmount(json, QStringLiteral("netPurchaseValue"));
    summary.outstandingBalance = party::exactAmount(json, QStringLiteral("outstandingBalance"));
    return summary;
}

} // namespace tessaro
