#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QList>

#include "features/billing/queued_sale.h"

namespace tessaro {

// The refused bills as a table: time, customer, amount, items and the server's reason.
// Every cell reads aloud with its column's name.
class RefusedBillsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        TimeColumn,
        CustomerColumn,
        AmountColumn,
        ItemsColumn,
        ReasonColumn,
        ColumnCount,
    };
    // The customer's name, and the text of the lines, of one bill.
    using SaleText = std::function<QString(const QueuedSale &)>;

    RefusedBillsModel(QList<QueuedSale> bills, SaleText customerName, SaleText linesText,
                      QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QueuedSale &bill(int row) const { return _bills.at(row); }

private:
    QString cellText(const QueuedSale &bill, int column) const;

    QList<QueuedSale> _bills;
    SaleText _customerName;
    SaleText _linesText;
};

} // namespace tessaro
