/*
 * Builds a supplier's items report from a reply: the summary from its nested object, then each
 * transaction object in turn, each parsed by its own type's fromJson.
 */
#include "features/parties/supplier_items_report.h"

#include "base/party_json.h"

namespace tessaro {

SupplierItemsReport SupplierItemsReport::fromJson(const QJsonObject &json)
{
    SupplierItemsReport report;
    report.summary = SupplierReportSummary::fromJson(party::nestedObject(json, QStringLiteral("summary")));
    for (const QJsonObject &entry : party::objectList(json, QStringLiteral("transactions")))
        report.transactions.append(SupplierTransactionItem::fromJson(entry));
    return report;
}

} // namespace tessaro
