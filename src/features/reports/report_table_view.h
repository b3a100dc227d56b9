#pragma once

#include <QWidget>

#include "features/reports/report_tables.h"

class QLabel;
class QTableView;

namespace tessaro {

// A report table at most 300 pixels high; more rows scroll inside it. Its figures
// (numbers, dates, money) take the width they need and its free texts share the rest.
// With no rows it shows `emptyText` alone.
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
    void fitColumns(const reporttables::Table &table);

    QTableView *_view = nullptr;
    QLabel *_empty = nullptr;
};

} // namespace tessaro
