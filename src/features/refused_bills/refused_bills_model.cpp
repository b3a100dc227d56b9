#include "features/refused_bills/refused_bills_model.h"

#include "base/iso_date_time.h"
#include "base/rupee_format.h"
#include "features/refused_bills/bill_table_cell.h"
#include "features/refused_bills/queued_sale_amount.h"

namespace tessaro {

namespace {

const QString refusedHeaders[] = {
    QStringLiteral("Time"),  QStringLiteral("Customer"), QStringLiteral("Amount"),
    QStringLiteral("Items"), QStringLiteral("Reason"),
};

} // namespace

RefusedBillsModel::RefusedBillsModel(QList<QueuedSale> bills, SaleText customerName, SaleText linesText,
                                     QObject *parent)
    : QAbstractTableModel(parent)
    , _bills(std::move(bills))
    , _customerName(std::move(customerName))
    , _linesText(std::move(linesText))
{}

int RefusedBillsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_bills.size());
}

int RefusedBillsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString RefusedBillsModel::cellText(const QueuedSale &bill, int column) const
{
    switch (column) {
    case TimeColumn:
        return bill.createdAt.isValid() ? localDateTimeText(bill.createdAt) : QStringLiteral("-");
    case CustomerColumn:
        return _customerName(bill);
    case AmountColumn:
        return formatRupee(queuedSaleAmount(bill));
    case ItemsColumn:
        return _linesText(bill);
    case ReasonColumn:
        return bill.reason.isEmpty() ? QStringLiteral("No reason given") : bill.reason;
    default:
        return {};
    }
}

QVariant RefusedBillsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _bills.size())
        return {};
    return billTableCell(role, refusedHeaders[index.column()],
                         cellText(_bills.at(index.row()), index.column()), index.column() == AmountColumn);
}

QVariant RefusedBillsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    return billTableHeader(role, refusedHeaders[section]);
}

} // namespace tessaro
