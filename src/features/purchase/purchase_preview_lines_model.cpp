/*
 * Serves the purchase lines to a read-only table view as text. Each PurchaseLinePrintData becomes
 * one row across the thirteen headers. A non-zero round-off adds one last row that shows only a
 * label and an amount. rowCount decides whether that extra row exists, and data recognises it by
 * its row index being equal to the number of lines. cellText is static, so a cell's text can be
 * had without a model, and alignment follows the headers: the first two columns left, the rest
 * right.
 */
#include "features/purchase/purchase_preview_lines_model.h"

#include <QFont>

#include "features/purchase/purchase_document.h"
#include "features/purchase/purchase_line.h"
#include "base/rupee_format.h"
#include "features/sales_documents/sales_document_format.h"

namespace tessaro {

namespace {

// columnCount takes its count from this list, so the cases in cellText must keep to this order.
const QStringList previewHeaders{"HSN.C", "Product Name", "Pack", "Mfr",   "Batch No.", "Exp",   "Qty",
                                 "Free",  "M.R.P",        "Rate", "Disc%", "Gst%",      "Amount"};

} // namespace

PurchasePreviewLinesModel::PurchasePreviewLinesModel(QList<PurchaseLinePrintData> lines,
                                                     const ExactAmount &roundOff, QObject *parent)
    : QAbstractTableModel(parent)
    , _lines(std::move(lines))
    , _roundOff(roundOff)
{}

int PurchasePreviewLinesModel::rowCount(const QModelIndex &parent) const
{
    // A flat table, so a valid parent has no children. Three lines and a round-off of 0.40 give
    // four rows; with a zero round-off they give three.
    return parent.isValid() ? 0 : int(_lines.size()) + (_roundOff.isZero() ? 0 : 1);
}

int PurchasePreviewLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(previewHeaders.size());
}

QString PurchasePreviewLinesModel::cellText(const PurchaseLinePrintData &line, int column)
{
    switch (column) {
    case 0:
        return getHsnCode(line.hsnCode);
    case 1:
        return line.medicineName.toUpper();
    case 2:
        // A pack of 10 reads "10's".
        return QString::number(line.pack) + QStringLiteral("'s");
    case 3:
        return line.manufacturer.toUpper();
    case 4:
        return line.batchNumber;
    case 5:
        return formatExpiry(line.expiryDate);
    case 6:
        return purchaseQuantityText(line.quantity, line.pack);
    case 7:
        // Free and Disc% are written as zero on every line; the line's data is not read for them.
        return QStringLiteral("0");
    case 8:
        return amountText(line.mrp);
    case 9:
        return amountText(line.rate);
    case 10:
        return QStringLiteral("0.00");
    case 11:
        return amountText(line.gstPercent);
    case 12:
        // The amount is worked out here as quantity times rate, for example 2 × 45.50 giving
        // 91.00, rather than taken from the line.
        return amountText(line.quantity * line.rate);
    default:
        return {};
    }
}

QVariant PurchasePreviewLinesModel::data(const QModelIndex &index, int role) const
{
    // Rows past rowCount are refused here, so the lookups below never reach past the end of
    // _lines.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The round-off row is the one just past the last line, and it passes the check above only
    // when rowCount counted it.
    const bool roundOffRow = index.row() == _lines.size();
    // This is handled before cellText because _lines has no entry for the round-off row: "ROUND
    // OFF" goes in the name column, the amount in Amount, and every other cell is blank.
    if ((role == Qt::DisplayRole || role == Qt::AccessibleTextRole) && roundOffRow)
        return index.column() == 1    ? QStringLiteral("ROUND OFF")
               : index.column() == 12 ? amountText(_roundOff)
                                      : QString();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return cellText(_lines.at(index.row()), index.column());
    if (role == Qt::TextAlignmentRole)
        return int((index.column() <= 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    // The name and Amount columns are bold at 12 px on every row, so the round-off label and
    // amount are bold too.
    if (role == Qt::FontRole && (index.column() == 1 || index.column() == 12)) {
        QFont font;
        font.setPixelSize(12);
        font.setBold(true);
        return font;
    }
    return {};
}

QVariant PurchasePreviewLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // There are no row headers; any vertical section gets nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= previewHeaders.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return previewHeaders.at(section);
    if (role == Qt::TextAlignmentRole)
        return int((section <= 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    return {};
}

} // namespace tessaro
