#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "features/refused_bills/unread_bill.h"

namespace tessaro {

// The bills that could not be read on this computer as a table: time, where each stands,
// its amount where its invoice can be read, why it could not be read, and its reference.
// Every cell reads aloud with its column's name.
class UnreadBillsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        TimeColumn,
        StandingColumn,
        AmountColumn,
        ProblemColumn,
        ReferenceColumn,
        ColumnCount,
    };

    explicit UnreadBillsModel(QList<UnreadBill> bills, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static QString cellText(const UnreadBill &bill, int column);

    QList<UnreadBill> _bills;
};

} // namespace tessaro
