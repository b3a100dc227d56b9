#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/purchase/purchase_line.h"

namespace tessaro {

// The supplier's invoice being keyed in on the Purchase Entry page. PurchaseEntryState
// holds it for the signed-in session, so an entry survives a visit to another page, and
// changes it.
struct PurchaseEntryFields
{
    QString supplierName;
    // The supplier's own invoice number.
    QString invoiceNumber;
    // Rupees off the bill.
    QString discountText = QStringLiteral("0.00");
    // In the page's order; never empty.
    QList<PurchaseLine> lines{PurchaseLine()};
    // The Generic, Company, Barcode and Rack cells are on show.
    bool showMasterFields = false;
    // A submit is under way; the entry stays as it was sent until it ends.
    bool saving = false;
    // An import is under way (from the file choice or the fetch until its lines are
    // placed); a second one does not start meanwhile.
    bool importing = false;
    // The grand total printed on a scanned bill, to compare the entry with.
    std::optional<ExactAmount> extractedInvoiceTotal;

    bool operator==(const PurchaseEntryFields &) const = default;
};

} // namespace tessaro
