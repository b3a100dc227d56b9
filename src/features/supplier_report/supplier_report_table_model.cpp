/*
 * Serves the supplier report's lines to a Qt table view one cell at a time. setLines swaps in a
 * new list and round-off under a model reset. rowCount adds one extra row when the round-off is
 * not zero. data formats each cell from the line it indexes, and handles that extra row first
 * because no line stands behind it. headerData names the columns, and the number column's title
 * depends on whether the table holds returns.
 */
#include "features/supplier_report/supplier_report_table_model.h"

#include <QColor>

#include "base/iso_date_time.h"
#include "features/supplier_report/supplier_report_lines.h"

namespace tessaro {

SupplierReportTableModel::SupplierReportTableModel(bool returns, QObject *parent)
    : QAbstractTableModel(parent)
    , _returns(returns)
{}

void SupplierReportTableModel::setLines(QList<SupplierTransactionItem> lines, const ExactAmount &roundOff)
{
    // The reset brackets both the list and the round-off because together they decide the row
    // count, and views re-read every row after endResetModel.
    beginResetModel();
    _lines = std::move(lines);
    _roundOff = roundOff;
    endResetModel();
}

int SupplierReportTableModel::rowCount(const QModelIndex &parent) const
{
    // Example: 12 lines with a round-off of 0.40 give 13 rows, and 12 lines with a zero round-off
    // give 12. A valid parent would be a cell's child, which this flat table never has.
    return parent.isValid() ? 0 : int(_lines.size()) + (_roundOff.isZero() ? 0 : 1);
}

int SupplierReportTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SupplierReportTableModel::data(const QModelIndex &index, int role) const
{
    // rowCount() here is the top-level count, so any row past the last real row gets an empty
    // value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The row just past the last line is the round-off row. It only exists when the round-off is
    // non-zero, because with a zero round-off that row number fails the count check above.
    if (index.row() == _lines.size()) {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        if (index.column() == MedicineColumn)
            return QStringLiteral("Round Off");
        // A negative round-off shows a minus sign before its formatted absolute value, such as
        // -0.40, and a positive one shows no sign.
        if (index.column() == AmountColumn)
            return (_roundOff.sign() < 0 ? QStringLiteral("-") : QString())
                   + supplierReportMoney(_roundOff.abs());
        return QString();
    }
    const SupplierTransactionItem &item = _lines.at(index.row());
    // A cancelled return's Amount is drawn in dark red and led by a minus sign, while its other
    // cells look like any other line.
    const bool cancel = isCancelledReturn(item);
    if (role == Qt::ForegroundRole && index.column() == AmountColumn && cancel)
        return QColor(0xB7, 0x1C, 0x1C);
    // A name too long for its column ends in "…" there; the tooltip holds it whole.
    if (role == Qt::ToolTipRole && index.column() == MedicineColumn)
        return item.medicineName;
    // Every remaining cell answers only display and accessible text, so screen readers get the
    // same text the cell shows.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case DateColumn:
        return localDateText(item.createdAt);
    case NumberColumn:
        return item.invoiceNo;
    case MedicineColumn:
        return item.medicineName;
    case BatchColumn:
        return item.batchNumber;
    case ExpiryColumn:
        // A line without an expiry date shows a dash.
        return item.expiryDate ? serverDateText(*item.expiryDate) : QStringLiteral("-");
    case QuantityColumn:
        return supplierReportQuantity(item.quantity);
    case RateColumn:
        return supplierReportMoney(item.unitCost);
    case AmountColumn:
        return cancel ? QStringLiteral("-") + supplierReportMoney(item.amount)
                      : supplierReportMoney(item.amount);
    default:
        return {};
    }
}

QVariant SupplierReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    switch (section) {
    case DateColumn:
        return QStringLiteral("Date");
    case NumberColumn:
        // Only the number column's title changes between the purchases table and the returns
        // table.
        return _returns ? QStringLiteral("Return No") : QStringLiteral("Invoice No");
    case MedicineColumn:
        return QStringLiteral("Medicine");
    case BatchColumn:
        return QStringLiteral("Batch");
    case ExpiryColumn:
        return QStringLiteral("Expiry");
    case QuantityColumn:
        return QStringLiteral("Qty");
    case RateColumn:
        return QStringLiteral("Rate");
    case AmountColumn:
        return QStringLiteral("Amount");
    default:
        return {};
    }
}

} // namespace tessaro
