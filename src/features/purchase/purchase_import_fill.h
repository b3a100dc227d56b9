#pragma once

#include <memory>

#include <QList>

#include <qcoro/qcorotask.h>

#include "features/purchase/purchase_import_results.h"
#include "features/purchase/purchase_line.h"

namespace tessaro {

// The purchase lines of an import, one per item, written as an import writes (nothing
// confirmed), so the page asks for a review of what the source was unsure of. No items
// give one blank line.
//
// The Strips cell is the tablets divided by the pack exactly ("2.5" for 25 tablets at
// 10), never rounded up: the submit multiplies back, so the tablets booked are the
// tablets imported. A pack below 1 counts as 10. An item without a quantity leaves the
// cell empty, at 10 per strip, with a quantity confidence of 0.
QList<PurchaseLine> purchaseLinesFromItems(const QList<B2BInvoiceItem> &items);

class ImportProgress;

// An import's lines, and, when they were filled on a worker thread, the figures of each
// for the grid, worked out there too (empty otherwise).
struct ImportedLines
{
    QList<PurchaseLine> lines;
    QList<PurchaseLine::Figures> figures;
};

// The lines of purchaseLinesFromItems(): at once for a few items, else on a worker
// thread with their figures, counting the lines filled on `progress`.
QCoro::Task<ImportedLines> fillImportedLines(QList<B2BInvoiceItem> items,
                                             std::shared_ptr<ImportProgress> progress);

} // namespace tessaro
