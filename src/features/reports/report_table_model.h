#pragma once

#include <QAbstractTableModel>

#include "features/reports/report_tables.h"

namespace tessaro {

// The texts of one report table; a cell that begins with "⚠" is drawn amber and
// semi-bold.
class ReportTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ReportTableModel(reporttables::Table table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    reporttables::Table _table;
};

} // namespace tessaro
