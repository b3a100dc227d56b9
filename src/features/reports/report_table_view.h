#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include "features/reports/report_tables.h"

class QLabel;
class QTableView;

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

// A report table at most 300 pixels high, its columns sharing the width; more rows
// scroll inside it. With no rows it shows `emptyText` alone.
class ReportTableView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxHeight = 300;
    static constexpr int rowHeight = 30;

    ReportTableView(const reporttables::Table &table, const QString &accessibleName,
                    const QString &emptyText = QStringLiteral("No data"), QWidget *parent = nullptr);

    // None when the table is empty.
    QTableView *table() const { return _view; }
    QLabel *emptyLabel() const { return _empty; }

private:
    QTableView *_view = nullptr;
    QLabel *_empty = nullptr;
};

} // namespace tessaro
