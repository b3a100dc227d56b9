/*
 * Reads today's sales figures from the reply's data object. A missing total becomes zero, a
 * missing count becomes 0, and a missing next invoice number stays absent.
 */
#include "features/billing/invoice_summary.h"

#include "base/json_exact.h"
#include "base/json_read.h"

namespace tessaro {

InvoiceSummary InvoiceSummary::fromJson(const QJsonObject &data)
{
    InvoiceSummary summary;
    summary.totalSales = json::lenientExact(data.value(QStringLiteral("totalSales")), ExactAmount());
    summary.invoiceCount = json::optionalWholeNumber(data, QStringLiteral("invoiceCount")).value_or(0);
    summary.nextInvoiceNumber = json::optionalString(data, QStringLiteral("nextInvoiceNumber"));
    return summary;
}

} // namespace tessaro
