#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "features/parties/supplier_transaction_item.h"

namespace tessaro {

// One table of the supplier report's screen: the purchases, or the returns with their
// cancelled returns. Cells are written when the view asks for them, so a year of lines
// costs one list copy, not a widget per cell.
class SupplierReportTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        DateColumn,
        NumberColumn,
        MedicineColumn,
        BatchColumn,
        ExpiryColumn,
        QuantityColumn,
        RateColumn,
        AmountColumn,
        ColumnCount
    };

    explicit SupplierReportTableModel(bool returns, QObject *parent = nullptr);

    // The lines, and under them a "Round Off" row with `roundOff` when it is not zero
    // (SupplierReportLines), so that the Amount column adds up to the total above it.
    void setLines(QList<SupplierTransactionItem> lines, const ExactAmount &roundOff = {});
    const QList<SupplierTransactionItem> &lines() const { return _lines; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool _returns;
    QList<SupplierTransactionItem> _lines;
    ExactAmount _roundOff;
};

} // namespace tessaro
