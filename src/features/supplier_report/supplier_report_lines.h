#pragma once

#include <QList>
#include <QString>

#include "base/exact_amount.h"

#include "features/parties/supplier_items_report.h"

namespace tessaro {

// The lines of a supplier report as the screen, the document and the CSV group them,
// each group in the report's order. A line of any other type is in neither group.
struct SupplierReportLines
{
    QList<SupplierTransactionItem> purchases; // "purchase_in"
    QList<SupplierTransactionItem> returns;   // "purchase_return" and "purchase_return_cancel"
    // What each group's printed amounts (a cancelled return's negated) miss the server's
    // Total Purchases and Total Returns by: printed as a "Round Off" line under the group,
    // when not zero, so that the lines add up to the total beside them whichever way the
    // server rounded them (roundOffOf()).
    ExactAmount purchasesRoundOff;
    ExactAmount returnsRoundOff;

    static SupplierReportLines of(const SupplierItemsReport &report);
};

// A cancelled return, whose amount is written with a minus sign.
bool isCancelledReturn(const SupplierTransactionItem &item);
// "Cancel" or "Return".
QString returnTypeText(const SupplierTransactionItem &item);
// The store's calendar day of `createdAt` as the CSV export writes it ("yyyy-MM-dd", for
// the spreadsheet to read): a line made at 02:00 in India is of that day, not of the
// UTC day before (which may lie before "From").
QString supplierReportRowDate(const SupplierTransactionItem &item);
// The quantity rounded half away from zero, without decimals (2.6 gives "3").
QString supplierReportQuantity(const ExactAmount &quantity);
// Two decimals, rounded once to the paisa, no grouping, no currency sign ("12.50"); a
// rounded zero has no sign.
QString supplierReportFixed(const ExactAmount &amount);
// Money on the report's screen and document: "₹" and supplierReportFixed().
QString supplierReportMoney(const ExactAmount &amount);
// The line's amount as the document and the CSV print it: negated on a cancelled return.
ExactAmount supplierReportSignedAmount(const SupplierTransactionItem &item);
// The name offered in the save dialog: the supplier's name with blanks as "_", then
// "_report." and the extension, made safe for a file name.
QString supplierReportFileName(const QString &supplierName, const QString &extension);

} // namespace tessaro
