#include "features/purchase/purchase_import_fill.h"

#include "features/purchase/purchase_import_progress.h"
#include "core/threading/worker_thread.h"

namespace tessaro {

namespace {

constexpr qint64 defaultPack = 10;

// An imported figure as its cell's text: the decimal the server wrote, a whole number
// with ".0" as the server's other clients write it. Strips of a pack that does not
// divide the tablets (61 at 7) are written to fifteen decimals: times the pack, to the
// six decimals a quantity is booked with, they are the tablets imported.
QString cellText(const ExactAmount &figure)
{
    return figure.isWhole() ? figure.decimalText(0) + QStringLiteral(".0") : figure.decimalText(15);
}

PurchaseLine lineFromItem(const B2BInvoiceItem &item)
{
    PurchaseLine line;
    line.fill(PurchaseLineField::medicineName, item.medicineName);
    line.fill(PurchaseLineField::genericName, item.genericName);
    line.fill(PurchaseLineField::companyName, item.companyName);
    line.fill(PurchaseLineField::category,
              item.category.isEmpty() ? QStringLiteral("Tablets") : item.category);
    line.fill(PurchaseLineField::barcode, item.barcode);
    line.fill(PurchaseLineField::rackLocation, item.rackLocation);
    line.fill(PurchaseLineField::batchNumber, item.batchNumber);
    line.fill(PurchaseLineField::expiryDate, item.expiryDate);
    if (item.quantity) {
        const qint64 pack = item.unitsPerPack >= 1 ? item.unitsPerPack : defaultPack;
        line.fill(PurchaseLineField::tabsPerStrip, QString::number(pack));
        line.fill(PurchaseLineField::quantity, cellText(*item.quantity / ExactAmount(pack)));
    } else {
        line.fill(PurchaseLineField::quantity, QString());
        line.fill(PurchaseLineField::tabsPerStrip, QString::number(defaultPack));
    }
    line.fill(PurchaseLineField::purchasePrice, cellText(item.purchasePrice));
    line.fill(PurchaseLineField::mrp, cellText(item.mrp));
    line.fill(PurchaseLineField::gstPercent, cellText(item.gstPercent));
    line.confidences = item.confidences;
    // A quantity the source left out is no reading at all: it must be looked at.
    if (!item.quantity)
        line.confidences.at(PurchaseLineField::quantity) = 0;
    line.matchedMedicineId = item.matchedMedicineId;
    line.matchedMedicineName = item.matchedMedicineName;
    line.matchConfidence = item.matchConfidence;
    line.suspiciousQty = item.suspiciousQty;
    line.warningMessage = item.warningMessage;
    return line;
}

ImportedLines linesWithFigures(const QList<B2BInvoiceItem> &items, ImportProgress &progress)
{
    ImportedLines filled;
    filled.lines.reserve(qMax<qsizetype>(1, items.size()));
    filled.figures.reserve(qMax<qsizetype>(1, items.size()));
    progress.begin(ImportProgress::Step::FillingLines, items.size());
    for (const B2BInvoiceItem &item : items) {
        filled.lines.append(lineFromItem(item));
        filled.figures.append(filled.lines.constLast().figures());
        progress.setDone(filled.lines.size());
    }
    if (filled.lines.isEmpty()) {
        filled.lines.append(PurchaseLine());
        filled.figures.append(filled.lines.constLast().figures());
    }
    return filled;
}

} // namespace

QCoro::Task<ImportedLines> fillImportedLines(QList<B2BInvoiceItem> items,
                                             std::shared_ptr<ImportProgress> progress)
{
    if (items.size() < importLinesOffUiThreadFrom)
        co_return ImportedLines{purchaseLinesFromItems(items), {}};
    if (!progress)
        progress = std::make_shared<ImportProgress>();
    co_return co_await runOffUiThread(
        [items = std::move(items), progress] { return linesWithFigures(items, *progress); });
}

QList<PurchaseLine> purchaseLinesFromItems(const QList<B2BInvoiceItem> &items)
{
    QList<PurchaseLine> lines;
    lines.reserve(qMax<qsizetype>(1, items.size()));
    for (const B2BInvoiceItem &item : items)
        lines.append(lineFromItem(item));
    if (lines.isEmpty())
        lines.append(PurchaseLine());
    return lines;
}

} // namespace tessaro
