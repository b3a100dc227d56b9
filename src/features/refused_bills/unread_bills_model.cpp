#include "features/refused_bills/unread_bills_model.h"

#include "base/iso_date_time.h"
#include "base/rupee_format.h"
#include "features/refused_bills/bill_table_cell.h"
#include "features/refused_bills/queued_sale_amount.h"

namespace tessaro {

namespace {

const QString unreadHeaders[] = {
    QStringLiteral("Time"),       QStringLiteral("Where it stands"), QStringLiteral("Amount"),
    QStringLiteral("Why unread"), QStringLiteral("Reference"),
};

} // namespace

UnreadBillsModel::UnreadBillsModel(QList<UnreadBill> bills, QObject *parent)
    : QAbstractTableModel(parent)
    , _bills(std::move(bills))
{}

int UnreadBillsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_bills.size());
}

int UnreadBillsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString UnreadBillsModel::cellText(const UnreadBill &bill, int column)
{
    switch (column) {
    case TimeColumn:
        return bill.createdAt.isValid() ? localDateTimeText(bill.createdAt) : QStringLiteral("-");
    case StandingColumn:
        return bill.standingText();
    case AmountColumn:
        // No figure is made up for a bill whose invoice cannot be read.
        return bill.sale ? formatRupee(queuedSaleAmount(*bill.sale)) : QStringLiteral("not readable");
    case ProblemColumn:
        return bill.problem;
    case ReferenceColumn:
        return bill.reference;
    default:
        return {};
    }
}

QVariant UnreadBillsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _bills.size())
        return {};
    return billTableCell(role, unreadHeaders[index.column()],
                         cellText(_bills.at(index.row()), index.column()), index.column() == AmountColumn);
}

QVariant UnreadBillsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    return billTableHeader(role, unreadHeaders[section]);
}

} // namespace tessaro
